// The photo search: a folder tree walked depth first, files taken pattern by pattern.
#include "services/sysdocs/SysDocs.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "platform/FileStatus.h"
#include "platform/FolderEntries.h"
#include "services/album/NaturalOrder.h"
#include "services/album/WildcardMask.h"

namespace SysDocs {
namespace {

struct FolderEntry {
    QString name;
    bool isFolder = false;     // a folder itself or a link to one
    bool isRealFolder = false; // a folder that is no symbolic link: safe to descend into
};

// The search lets the user interface breathe between entries, so a large tree does not
// freeze the window; input and timers may run in the middle of a search. Every few
// milliseconds is as often as anyone can tell: asking the event loop at every one of ten
// thousand photos took longer than the search itself.
class EventBreather {
public:
    void handlePendingEvents() {
        constexpr qint64 kBreathEveryMs = 8;
        if (!QCoreApplication::instance())
            return;
        if (sinceLastBreath_.isValid() && sinceLastBreath_.elapsed() < kBreathEveryMs)
            return;
        QCoreApplication::processEvents();
        sinceLastBreath_.start();
    }

private:
    QElapsedTimer sinceLastBreath_; // invalid until the search's first breath
};

void classify(int folderFd, mrl::FileKind kind, FolderEntry& entry) {
    const QByteArray name = QFile::encodeName(entry.name);
    mrl::FileStatus status;
    if (kind == mrl::FileKind::Unknown &&
        mrl::statusIn(folderFd, name, status, mrl::LastLink::Keep) == 0) {
        kind = status.kind == mrl::FileKind::Link || status.kind == mrl::FileKind::Folder
                   ? status.kind
                   : mrl::FileKind::Regular;
    }
    entry.isRealFolder = kind == mrl::FileKind::Folder;
    entry.isFolder = entry.isRealFolder;
    if (kind == mrl::FileKind::Link && mrl::statusIn(folderFd, name, status) == 0)
        entry.isFolder = status.kind == mrl::FileKind::Folder;
}

// The folder's entries without "." and "..", in natural name order; empty when the folder
// cannot be listed.
std::vector<FolderEntry> listFolder(const QString& folder) {
    std::vector<FolderEntry> entries;
    mrl::visitFolderEntries(folder,
                            [&entries](const QString& name, mrl::FileKind kind, int folderFd) {
                                FolderEntry entry;
                                entry.name = name;
                                classify(folderFd, kind, entry);
                                entries.push_back(std::move(entry));
                            });
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return mrl::naturalLess(a.name, b.name);
    });
    return entries;
}

bool isHidden(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

void searchFolder(QStringList& list, const QString& prefix, const QStringList& patterns,
                  bool descend, EventBreather& breather) {
    const std::vector<FolderEntry> entries =
        listFolder(prefix.isEmpty() ? QStringLiteral("/") : prefix);
    if (descend) {
        // Links to folders are not entered: a link back up the tree would never end.
        for (const FolderEntry& entry : entries) {
            if (entry.isRealFolder && !isHidden(entry.name))
                searchFolder(list, prefix + QLatin1Char('/') + entry.name, patterns, descend,
                             breather);
            breather.handlePendingEvents();
        }
    }
    for (const QString& pattern : patterns) {
        for (const FolderEntry& entry : entries) {
            if (!entry.isFolder && mrl::matchesWildcard(pattern, entry.name))
                list.append(prefix + QLatin1Char('/') + entry.name);
            breather.handlePendingEvents();
        }
        breather.handlePendingEvents();
    }
}

} // namespace

void FindFiles(QStringList& list, const QString& folder, const QString& masks, bool descend) {
    if (folder.isEmpty())
        return;
    // Paths below are built as prefix + "/" + name; the root's prefix is therefore empty.
    QString prefix = folder;
    if (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    const QStringList patterns = mrl::splitMaskList(masks);
    EventBreather breather;
    searchFolder(list, prefix, patterns, descend, breather);
}

} // namespace SysDocs
