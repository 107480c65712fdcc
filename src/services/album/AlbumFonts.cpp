/*
 * Decides whether the face that draws the captions has to travel with the album, and delivers it
 * if so. captionFace makes the decision from resolved paths and file contents; carryCaptionFont
 * and captionFontToWrite both start from it and act on ToCarry alone, one copying the file at
 * once, the other only describing the copy. registerAlbumFonts later loads whatever the same
 * folder holds.
 */
#include "services/album/AlbumFonts.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"
#include "platform/FontFiles.h"
#include "services/album/PhotoImport.h"

namespace mrl {

namespace {

const QStringList kFontMasks = {
    QStringLiteral("*.ttf"), QStringLiteral("*.otf"),  QStringLiteral("*.ttc"),
    QStringLiteral("*.otc"), QStringLiteral("*.pfb"),  QStringLiteral("*.pfa"),
    QStringLiteral("*.t1"),  QStringLiteral("*.woff"), QStringLiteral("*.woff2")};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An empty folder, which canonicalFilePath() gives for a missing one, must not match, or its "/"
// would prefix every absolute path. The added "/" keeps "/a/fonts2/x.ttf" out of "/a/fonts".
bool isSameOrInside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

} // namespace

CaptionFace captionFace(const QString& appDir, const StoredFont& font,
                        const QString& packagedFolder) {
    CaptionFace face;
    face.file =
        fontFileOf(font.name, (font.style & kStyleBold) != 0, (font.style & kStyleItalic) != 0);
    // Links are resolved first, so the checks below judge where the file really lies. The result
    // is empty when the file does not exist.
    const QString real = QFileInfo(face.file).canonicalFilePath();
    if (real.isEmpty())
        return CaptionFace{};
    if (isSameOrInside(real, QFileInfo(appDir).canonicalFilePath())) {
        face.carriage = FontCarriage::Carried;
        return face;
    }
    const QString packaged = QFileInfo(packagedFolder).canonicalFilePath();
    if (!isSameOrInside(real, packaged)) {
        face.carriage = FontCarriage::UnknownLicence;
        return face;
    }
    // The album's folder may hold the very face under its name, or another face under it.
    const QString folder = appDir + kAlbumFontFolderName + QLatin1Char('/');
    const QString fileName = QFileInfo(real).fileName();
    QByteArray bytes;
    // Tries the plain name, then numbered ones from 2, until a name is free or holds the same
    // bytes. Other files under these names are never chosen as the target.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? fileName : numberedName(fileName, n);
        const QFileInfo existing(folder + name);
        // exists() follows links, so a dangling link looks absent; isSymLink() keeps its name
        // counted as taken.
        if (!existing.exists() && !existing.isSymLink()) {
            face.carriage = FontCarriage::ToCarry;
            face.relative = kAlbumFontFolderName + QLatin1Char('/') + name;
            return face;
        }
        if (existing.isFile() && existing.size() == QFileInfo(real).size()) {
            // The source is read only once a candidate of equal size turns up, then kept for later
            // rounds.
            if (bytes.isEmpty())
                bytes = bytesOf(real);
            if (bytesOf(existing.filePath()) == bytes) {
                face.carriage = FontCarriage::Carried;
                return face;
            }
        }
    }
}

void carryCaptionFont(const QString& appDir, const StoredFont& font) {
    const CaptionFace face = captionFace(appDir, font);
    if (face.carriage != FontCarriage::ToCarry)
        return;
    const QString target = appDir + face.relative;
    const QByteArray bytes = bytesOf(face.file);
    // bytesOf gives empty bytes for an unreadable file as well as an empty one, so both end as
    // EIO. Each later step runs only while error is 0, which keeps the first failure for the
    // message.
    int error = bytes.isEmpty() ? EIO : 0;
    if (error == 0 && !QDir().mkpath(appDir + kAlbumFontFolderName))
        error = EACCES;
    if (error == 0)
        error = replaceFileAt(target, bytes);
    if (error != 0)
        throw AppError(QStringLiteral("Шрифт подписей %1 не скопирован в альбом (%2): %3")
                           .arg(QDir::toNativeSeparators(face.file),
                                QDir::toNativeSeparators(target), fileErrorReason(error)));
}

QList<AlbumFile> captionFontToWrite(const QString& appDir, const StoredFont& font) {
    const CaptionFace face = captionFace(appDir, font);
    if (face.carriage != FontCarriage::ToCarry)
        return {};
    AlbumFile file;
    file.relative = face.relative;
    file.size = QFileInfo(face.file).size();
    file.source = face.file;
    return {file};
}

QStringList registerAlbumFonts(const QString& appDir) {
    QStringList families;
    const QDir folder(appDir + kAlbumFontFolderName);
    for (const QString& name : folder.entryList(kFontMasks, QDir::Files, QDir::Name)) {
        // A negative id means the file was not loaded as a font. Two files of one family add its
        // name twice.
        const int id = QFontDatabase::addApplicationFont(folder.filePath(name));
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

} // namespace mrl
