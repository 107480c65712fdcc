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

// Finds paths component by component ignoring letter case. Folder listings are kept for
// the finder's lifetime, so resolving a whole album lists each folder once and the work
// grows with the number of entries, not with entries times folder size.
class CaseInsensitiveFinder {
public:
    QString find(const QString& path);

private:
    using FoldedNames = QHash<QString, QStringList>; // folded name -> names as spelled
    const FoldedNames& namesIn(const QString& folder);
    QHash<QString, FoldedNames> listings_;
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

QString CaseInsensitiveFinder::find(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QString resolved = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString exact = joinPath(resolved, component);
        // An exact name wins, so a folder holding both "A.jpg" and "a.jpg" still finds each.
        if (QFileInfo::exists(exact)) {
            resolved = exact;
            continue;
        }
        const QStringList matches = namesIn(resolved).value(component.toCaseFolded());
        if (matches.size() != 1)
            return QString();
        resolved = joinPath(resolved, matches.first());
    }
    return resolved;
}

// Resolves the stored values of one album list against one program folder.
class AlbumPathResolver {
public:
    explicit AlbumPathResolver(const QString& appDir) : appDir_(appDir) {}
    QString resolve(const QString& storedValue);

private:
    QString existingFile(const QString& candidate);
    QString appDir_;
    CaseInsensitiveFinder finder_;
};

QString AlbumPathResolver::existingFile(const QString& candidate) {
    if (QFileInfo(candidate).isFile())
        return candidate;
    const QString found = finder_.find(candidate);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

QString AlbumPathResolver::resolve(const QString& storedValue) {
    // One character, a Windows drive path ("E:\...") and an absolute path stand as they are.
    const bool relative = storedValue.size() > 1 && storedValue[1] != QLatin1Char(':') &&
                          !storedValue.startsWith(QLatin1Char('/'));
    if (!relative)
        return storedValue;
    QString inFolder = storedValue;
    inFolder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The photo folder comes first, so "a.jpg" and "pic\a.jpg" both find pic/a.jpg.
    for (const QString& candidate :
         {appDir_ + QStringLiteral("pic/") + inFolder, appDir_ + inFolder}) {
        const QString found = existingFile(candidate);
        if (!found.isEmpty())
            return found;
    }
    return storedValue;
}

} // namespace

QList<AlbumListEntry> readAlbumList(const QString& appDir, bool withCaptions) {
    QList<AlbumListEntry> entries;
    const QString listPath = appDir + QStringLiteral("mrl.lst");
    if (!QFileInfo(listPath).isFile())
        return entries;
    const IniDocument list = IniDocument::load(listPath);
    AlbumPathResolver resolver(appDir);
    for (int n = 0;; ++n) {
        const QString section = QString::number(n);
        const std::optional<QString> stored = list.value(section, QStringLiteral("Path"));
        if (!stored || *stored == kAbsent)
            break; // a gap ends the album
        const QString path = resolver.resolve(*stored);
        if (!isExistingFile(path))
            continue; // a missing photo is left out; reading goes on
        AlbumListEntry entry;
        entry.section = n;
        entry.path = path;
        if (withCaptions)
            entry.caption = list.value(section, QStringLiteral("Text")).value_or(kAbsent);
        entries.append(entry);
    }
    return entries;
}

QString resolveAlbumPath(const QString& appDir, const QString& storedValue) {
    return AlbumPathResolver(appDir).resolve(storedValue);
}

QString findPathIgnoringCase(const QString& path) {
    return CaseInsensitiveFinder().find(path);
}

} // namespace mrl
