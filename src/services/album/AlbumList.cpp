// Reading the album list: stored paths are resolved against the photo folder and the
// program folder, ignoring letter case as the Windows discs the lists come from do.
#include "services/album/AlbumList.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "platform/AppError.h"
#include "platform/FolderEntries.h"
#include "services/album/AlbumListFormat.h"
#include "services/album/AlbumPaths.h"
#include "services/ini/IniDocument.h"

namespace mrl {
namespace {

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

// One folder as read once: each name with the kind the listing reports (a regular file, a
// folder, a link, or unknown), and the names grouped by their case-folded spelling.
struct FolderListing {
    bool readable = false; // false: the folder could not be listed (missing, or no read right)
    QHash<QString, mrl::FileKind> types;
    QHash<QString, QStringList> folded; // folded name -> names as spelled
};

FolderListing listFolder(const QString& folder) {
    FolderListing listing;
    listing.readable =
        mrl::visitFolderEntries(folder.isEmpty() ? QStringLiteral(".") : folder,
                                [&listing](const QString& name, mrl::FileKind kind, int) {
                                    listing.types.insert(name, kind);
                                    listing.folded[name.toCaseFolded()].append(name);
                                });
    return listing;
}

// Finds paths component by component ignoring letter case. Each folder is listed once and
// the listing answers for its entries: a regular file or a folder costs no further look at
// the disk, a symbolic link (or an entry of unknown type) one per distinct path. A whole
// album is thus resolved for about the cost of listing its folders.
class CaseInsensitiveFinder {
public:
    // The existing entry `path` names, ignoring letter case; empty when none.
    QString find(const QString& path);
    // The existing regular file `path` names, ignoring letter case; empty when none.
    QString findFile(const QString& path);
    // Whether `path`, spelled exactly, is an existing regular file (or a link to one).
    bool isExactFile(const QString& path);

private:
    const FolderListing& listingOf(const QString& folder);
    // The existing folder `folder` names, ignoring letter case; empty when none.
    QString resolvedFolder(const QString& folder);
    // The one entry of the existing `folder` named `name` ignoring case, or empty.
    QString entryIn(const QString& folder, const QString& name);
    // Whether the entry `name` of the listed `folder` is a regular file or leads to one.
    bool isFileEntry(const QString& folder, const QString& name);
    QHash<QString, FolderListing> listings_;
    QHash<QString, QString> folders_;
    QHash<QString, bool> linkedFiles_; // paths whose type only a stat could tell
};

const FolderListing& CaseInsensitiveFinder::listingOf(const QString& folder) {
    const auto cached = listings_.constFind(folder);
    if (cached != listings_.constEnd())
        return *cached;
    return *listings_.insert(folder, listFolder(folder));
}

bool CaseInsensitiveFinder::isFileEntry(const QString& folder, const QString& name) {
    const FolderListing& listing = listingOf(folder);
    const QString path = joinPath(folder, name);
    mrl::FileKind kind = mrl::FileKind::Unknown;
    if (listing.readable) {
        const auto found = listing.types.constFind(name);
        if (found == listing.types.constEnd())
            return false;
        kind = *found;
    }
    if (kind == mrl::FileKind::Regular || kind == mrl::FileKind::Folder)
        return kind == mrl::FileKind::Regular;
    // A link, an unknown type, or a folder that may be entered but not listed: ask the disk,
    // once per path, following links as opening the photo will.
    const auto known = linkedFiles_.constFind(path);
    if (known != linkedFiles_.constEnd())
        return *known;
    return *linkedFiles_.insert(path, QFileInfo(path).isFile());
}

// An exact name wins, so a folder holding both "A.jpg" and "a.jpg" still finds each;
// otherwise the name must match exactly one entry.
QString CaseInsensitiveFinder::entryIn(const QString& folder, const QString& name) {
    const FolderListing& listing = listingOf(folder);
    const QString exact = joinPath(folder, name);
    if (!listing.readable)
        return QFileInfo::exists(exact) ? exact : QString();
    if (listing.types.contains(name))
        return exact;
    const QStringList matches = listing.folded.value(name.toCaseFolded());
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
        const QString entry = entryIn(parent, nameOf(folder));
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
    return entryIn(folder, nameOf(path));
}

// The folder is resolved first (once for all its photos); the photo itself is then looked
// up in the folder's listing.
QString CaseInsensitiveFinder::findFile(const QString& path) {
    const QString parent = parentOf(path);
    const QString folder = resolvedFolder(parent);
    if (folder.isEmpty() && !parent.isEmpty())
        return QString();
    const QString found = entryIn(folder, nameOf(path));
    return !found.isEmpty() && isFileEntry(folder, nameOf(found)) ? found : QString();
}

bool CaseInsensitiveFinder::isExactFile(const QString& path) {
    const QString name = nameOf(path);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return isFileEntry(parentOf(path), name);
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
    if (!isRelative(storedValue)) {
        const bool exists = QFileInfo(storedValue).isAbsolute() && finder_.isExactFile(storedValue);
        return exists ? storedValue : QString();
    }
    QString inFolder = storedValue;
    inFolder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The photo folder comes first, so "a.jpg" and "pic\a.jpg" both find pic/a.jpg.
    for (const QString& candidate :
         {AlbumPaths(appDir_).photoFolderPrefix() + inFolder, appDir_ + inFolder}) {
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
// `take` with its section number. False when the list is there but could not be read (a bad
// sector, a medium pulled out): then nothing is handed.
template <typename Take> bool forEachAlbumPhoto(const QString& appDir, Take take) {
    const QString listPath = AlbumPaths(appDir).listFile();
    if (!QFileInfo(listPath).isFile())
        return true;
    const IniDocument list = IniDocument::load(listPath);
    if (list.isUnreadable())
        return false;
    AlbumPathResolver resolver(appDir);
    for (int n = 0;; ++n) {
        const QString section = albumPhotoSection(n);
        const std::optional<QString> stored = list.value(section, kAlbumPathKey);
        if (!stored || *stored == kAbsentValue)
            break; // a gap ends the album
        const QString path = resolver.existingPhoto(*stored);
        if (!path.isEmpty()) // a missing photo is left out; reading goes on
            take(list, n, section, path);
    }
    return true;
}

} // namespace

QList<AlbumListEntry> readAlbumList(const QString& appDir, bool withCaptions) {
    QList<AlbumListEntry> entries;
    const bool read = forEachAlbumPhoto(
        appDir, [&](const IniDocument& list, int n, const QString& section, const QString& path) {
            AlbumListEntry entry;
            entry.section = n;
            entry.path = path;
            if (withCaptions)
                entry.caption = list.value(section, kAlbumTextKey).value_or(kAbsentValue);
            entries.append(entry);
        });
    if (!read)
        throw AppError(albumListUnreadableText(AlbumPaths(appDir).listFile()));
    return entries;
}

QStringList readAlbumPaths(const QString& appDir) {
    QStringList paths;
    // A list that cannot be read gives no photos: the viewer then shows the photo folder, as
    // it does for an album without a list.
    forEachAlbumPhoto(appDir, [&](const IniDocument&, int, const QString&, const QString& path) {
        paths.append(path);
    });
    return paths;
}

QString albumListUnreadableText(const QString& listPath) {
    return QStringLiteral("Не удалось прочитать список альбома %1: носитель с ним отключён или "
                          "повреждён.\nСписок не будет сохранён, пока его не удастся прочитать: "
                          "иначе он заменился бы пустым или неполным.")
        .arg(QDir::toNativeSeparators(listPath));
}

QString resolveAlbumPath(const QString& appDir, const QString& storedValue) {
    return AlbumPathResolver(appDir).resolve(storedValue);
}

QString findPathIgnoringCase(const QString& path) {
    return CaseInsensitiveFinder().find(path);
}

} // namespace mrl
