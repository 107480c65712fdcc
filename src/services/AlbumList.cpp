// Reading the album list: stored paths are resolved against the photo folder and the
// program folder, ignoring letter case as the Windows discs the lists come from do.
#include "services/AlbumList.h"

#include <optional>

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "services/IniDocument.h"

namespace mrl {
namespace {

const QString kAbsent = QStringLiteral("ERROR");

bool isExistingFile(const QString& path) {
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile();
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Finds paths component by component ignoring letter case. Folder listings and resolved
// folders are kept for the finder's lifetime, so resolving a whole album lists each folder
// once, looks at each folder once, and costs one look at the disk per photo that exists.
class CaseInsensitiveFinder {
public:
    // The existing entry `path` names, ignoring letter case; empty when none.
    QString find(const QString& path);
    // The existing regular file `path` names, ignoring letter case; empty when none.
    QString findFile(const QString& path);

private:
    using FoldedNames = QHash<QString, QStringList>; // folded name -> names as spelled
    const FoldedNames& namesIn(const QString& folder);
    // The existing folder `folder` names, ignoring letter case; empty when none.
    QString resolvedFolder(const QString& folder);
    // The one entry of the existing `folder` named `name` ignoring case, or empty.
    QString entryIn(const QString& folder, const QString& name, const QString& asked);
    QHash<QString, FoldedNames> listings_;
    QHash<QString, QString> folders_;
};

const CaseInsensitiveFinder::FoldedNames& CaseInsensitiveFinder::namesIn(const QString& folder) {
    const auto cached = listings_.constFind(folder);
    if (cached != listings_.constEnd())
        return *cached;
    FoldedNames names;
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names[it.fileName().toCaseFolded()].append(it.fileName());
    }
    return *listings_.insert(folder, names);
}

// An exact name wins, so a folder holding both "A.jpg" and "a.jpg" still finds each;
// otherwise the name must match exactly one entry. `asked` is the whole path as asked,
// already known not to exist when the folder is spelled as asked.
QString CaseInsensitiveFinder::entryIn(const QString& folder, const QString& name,
                                       const QString& asked) {
    const QString exact = joinPath(folder, name);
    if (exact != asked && QFileInfo::exists(exact))
        return exact;
    const QStringList matches = namesIn(folder).value(name.toCaseFolded());
    return matches.size() == 1 ? joinPath(folder, matches.first()) : QString();
}

QString CaseInsensitiveFinder::resolvedFolder(const QString& folder) {
    if (folder.isEmpty() || folder == QStringLiteral("/"))
        return folder;
    const auto cached = folders_.constFind(folder);
    if (cached != folders_.constEnd())
        return *cached;
    QString resolved;
    if (QFileInfo(folder).isDir()) {
        resolved = folder;
    } else if (const QString parent = resolvedFolder(parentOf(folder));
               !parent.isEmpty() || parentOf(folder).isEmpty()) {
        const QString entry = entryIn(parent, nameOf(folder), folder);
        if (!entry.isEmpty() && QFileInfo(entry).isDir())
            resolved = entry;
    }
    folders_.insert(folder, resolved);
    return resolved;
}

QString CaseInsensitiveFinder::find(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString parent = parentOf(path);
    const QString folder = resolvedFolder(parent);
    if (folder.isEmpty() && !parent.isEmpty())
        return QString();
    return entryIn(folder, nameOf(path), path);
}

// The folder is resolved first (once for all its photos), so a photo in a folder that does
// not exist costs no look at the disk, and one that exists costs one.
QString CaseInsensitiveFinder::findFile(const QString& path) {
    const QString parent = parentOf(path);
    const QString folder = resolvedFolder(parent);
    if (folder.isEmpty() && !parent.isEmpty())
        return QString();
    if (folder == parent && QFileInfo(path).isFile())
        return path;
    const QString found = entryIn(folder, nameOf(path), folder == parent ? path : QString());
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// Resolves the stored values of one album list against one program folder.
class AlbumPathResolver {
public:
    explicit AlbumPathResolver(const QString& appDir) : appDir_(appDir) {}
    QString resolve(const QString& storedValue);
    // The existing photo file the value names, with an absolute path; empty when none.
    QString existingPhoto(const QString& storedValue);

private:
    static bool isRelative(const QString& storedValue);
    QString appDir_;
    CaseInsensitiveFinder finder_;
};

// One character, a Windows drive path ("E:\...") and an absolute path stand as they are.
bool AlbumPathResolver::isRelative(const QString& storedValue) {
    return storedValue.size() > 1 && storedValue[1] != QLatin1Char(':') &&
           !storedValue.startsWith(QLatin1Char('/'));
}

QString AlbumPathResolver::existingPhoto(const QString& storedValue) {
    if (!isRelative(storedValue))
        return isExistingFile(storedValue) ? storedValue : QString();
    QString inFolder = storedValue;
    inFolder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The photo folder comes first, so "a.jpg" and "pic\a.jpg" both find pic/a.jpg.
    for (const QString& candidate :
         {appDir_ + QStringLiteral("pic/") + inFolder, appDir_ + inFolder}) {
        const QString found = finder_.findFile(candidate);
        if (!found.isEmpty())
            return QFileInfo(found).isAbsolute() ? found : QString();
    }
    return QString();
}

QString AlbumPathResolver::resolve(const QString& storedValue) {
    if (!isRelative(storedValue))
        return storedValue;
    const QString found = existingPhoto(storedValue);
    return found.isEmpty() ? storedValue : found;
}

// Reads the album list in `appDir` and hands each existing photo, in album order, to
// `take` with its section number.
template <typename Take> void forEachAlbumPhoto(const QString& appDir, Take take) {
    const QString listPath = appDir + QStringLiteral("mrl.lst");
    if (!QFileInfo(listPath).isFile())
        return;
    const IniDocument list = IniDocument::load(listPath);
    AlbumPathResolver resolver(appDir);
    for (int n = 0;; ++n) {
        const QString section = QString::number(n);
        const std::optional<QString> stored = list.value(section, QStringLiteral("Path"));
        if (!stored || *stored == kAbsent)
            break; // a gap ends the album
        const QString path = resolver.existingPhoto(*stored);
        if (!path.isEmpty()) // a missing photo is left out; reading goes on
            take(list, n, section, path);
    }
}

} // namespace

QList<AlbumListEntry> readAlbumList(const QString& appDir, bool withCaptions) {
    QList<AlbumListEntry> entries;
    forEachAlbumPhoto(
        appDir, [&](const IniDocument& list, int n, const QString& section, const QString& path) {
            AlbumListEntry entry;
            entry.section = n;
            entry.path = path;
            if (withCaptions)
                entry.caption = list.value(section, QStringLiteral("Text")).value_or(kAbsent);
            entries.append(entry);
        });
    return entries;
}

QStringList readAlbumPaths(const QString& appDir) {
    QStringList paths;
    forEachAlbumPhoto(appDir, [&](const IniDocument&, int, const QString&, const QString& path) {
        paths.append(path);
    });
    return paths;
}

QString resolveAlbumPath(const QString& appDir, const QString& storedValue) {
    return AlbumPathResolver(appDir).resolve(storedValue);
}

QString findPathIgnoringCase(const QString& path) {
    return CaseInsensitiveFinder().find(path);
}

} // namespace mrl
