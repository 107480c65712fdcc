// Saving the album list and the autorun description.
#include "services/album/AlbumSave.h"

#include "platform/AppError.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumPaths.h"
#include "services/album/AutorunScript.h"

namespace mrl {

QString storedAlbumPath(const QString& appDir, const QString& photoPath) {
    if (appDir.isEmpty() || !photoPath.startsWith(appDir))
        return photoPath;
    QString relative = photoPath.mid(appDir.size());
    // A "\" in a file name would read back as a folder separator: such a photo keeps its
    // full path.
    if (relative.contains(QLatin1Char('\\')))
        return photoPath;
    // The list keeps the Windows form so that albums move between systems.
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return relative;
}

IniDocument buildAlbumList(const QString& appDir, const QStringList& items, IniEncoding encoding) {
    IniDocument list = IniDocument::empty(encoding);
    for (const AlbumListValue& header : albumListHeader())
        list.setValue(kAlbumInfoSection, header.key, header.value);
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QString section = albumPhotoSection(n);
        const QString path = ItemPath(items[n]);
        // The message says whether the photo's file name or its caption could not be stored.
        const auto store = [&](const QString& key, const QString& value, const QString& what) {
            try {
                list.setValue(section, key, value);
            } catch (const AppError& error) {
                throw AppError(QStringLiteral("Альбом не сохранён в файл %1.\nФото № %2 (%3), "
                                              "%4: %5")
                                   .arg(AlbumPaths(appDir).listFile())
                                   .arg(n + 1)
                                   .arg(path, what, error.text()));
            }
        };
        store(kAlbumPathKey, storedAlbumPath(appDir, path), QStringLiteral("имя файла"));
        store(kAlbumTextKey, ItemText(items[n]), QStringLiteral("подпись"));
    }
    return list;
}

void saveAlbum(const QString& appDir, const QStringList& items) {
    const QString listPath = AlbumPaths(appDir).listFile();
    // Built whole before anything is written: a failure leaves the old list as it was.
    // A list saved by a text editor as UTF-8 or UTF-16 carries a mark; it keeps its encoding.
    buildAlbumList(appDir, items, IniDocument::fileEncoding(listPath)).save(listPath);

    const QString autorunPath = appDir + QStringLiteral("Autorun.inf");
    IniDocument autorun = IniDocument::load(autorunPath);
    const QString section = QStringLiteral("AUTORUN");
    const bool iconChanged = autorun.setValue(section, QStringLiteral("ICON"), kAutorunIcon);
    const bool openChanged = autorun.setValue(section, QStringLiteral("OPEN"), kAutorunProgram);
    if (iconChanged || openChanged)
        autorun.save(autorunPath);
    writeAutorunScript(appDir);
}

} // namespace mrl
