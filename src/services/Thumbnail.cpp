// Thumbnail names, the private cache folder and making a thumbnail file once per photo.
#include "services/Thumbnail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPainter>

#include "platform/AppError.h"
#include "services/JpegStream.h"
#include "services/PictureLoader.h"
#include "services/SysDocs.h"

namespace mrl {
namespace {

// Replaces the extension (from the last "." of the file name) by ".bmp".
QString withBitmapExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + QStringLiteral(".bmp");
}

bool leavesItsFolder(const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QString outsideName(const QString& photoPath) {
    const QByteArray hash =
        QCryptographicHash::hash(photoPath.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("/.outside/") + QString::fromLatin1(hash) + QStringLiteral(".bmp");
}

QImage whiteThumbnail() {
    QImage white(kThumbnailSize, QImage::Format_RGB888);
    white.fill(Qt::white);
    return white;
}

} // namespace

QString thumbnailCacheFolder() {
    return SysDocs::TempDir() + QStringLiteral("mrl");
}

QString thumbnailFileNameIn(const QString& photoPath, const QString& appDir,
                            const QString& tempDir) {
    const QString cache = tempDir + QStringLiteral("mrl");
    const QString photoFolder = appDir + QStringLiteral("pic/");
    // Only a path that really starts with the photo folder is cut by the folder's length, so
    // what is left always names a place below the cache folder.
    if (photoPath.startsWith(photoFolder) && photoPath.size() > photoFolder.size()) {
        const QString relative = photoPath.mid(photoFolder.size() - 1);
        if (!leavesItsFolder(relative))
            return cache + withBitmapExtension(relative);
    }
    return cache + outsideName(photoPath);
}

QString ThumbnailFileName(const QString& photoPath) {
    return thumbnailFileNameIn(photoPath, SysDocs::AppDir(), SysDocs::TempDir());
}

bool prepareThumbnailCacheFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700); // the outcome shows in the checks below
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QImage makeThumbnail(const QString& photoPath) {
    const QImage photo = IsJpegFile(photoPath) ? decodeJpegScaled(photoPath, kThumbnailSize)
                                               : loadPicture(photoPath);
    if (photo.isNull())
        throw AppError(QStringLiteral("Файл %1 пуст.").arg(photoPath));
    return photo.scaled(kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

Thumbnail obtainThumbnail(const QString& photoPath) {
    const bool cacheUsable = prepareThumbnailCacheFolder(thumbnailCacheFolder());
    const QString file = ThumbnailFileName(photoPath);
    if (cacheUsable && QFileInfo::exists(file)) {
        QImage stored(file, "BMP");
        if (!stored.isNull())
            return {ThumbnailState::Ready, stored, {}};
    }
    Thumbnail made{ThumbnailState::Ready, whiteThumbnail(), {}};
    if (!QFileInfo::exists(photoPath)) {
        made.state = ThumbnailState::PhotoMissing;
    } else {
        try {
            made.picture = makeThumbnail(photoPath);
        } catch (const AppError& error) {
            return {ThumbnailState::Undecodable, QImage(), error.text()};
        }
    }
    if (!cacheUsable || !SysDocs::ForceFolders(file) || !made.picture.save(file, "BMP")) {
        if (made.state == ThumbnailState::Ready)
            made.state = ThumbnailState::CacheUnusable;
    }
    return made;
}

} // namespace mrl
