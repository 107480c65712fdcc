// Thumbnail names, the private cache folder, and making a thumbnail file again whenever the
// photo it was made from has changed.
#include "services/picture/Thumbnail.h"

#include <optional>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"
#include "platform/FileDescriptor.h"
#include "platform/OpenFolder.h"
#include "platform/ReadWriteAll.h"
#include "platform/RegularFile.h"
#include "services/album/AlbumPaths.h"
#include "services/picture/BitmapStream.h"
#include "services/picture/HeifStream.h"
#include "services/picture/JpegStream.h"
#include "services/picture/PictureKind.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/ReducedPicture.h"
#include "services/sysdocs/SysDocs.h"
#include "services/picture/ThumbnailStamp.h"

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

QString hashOf(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256)
            .toHex()
            .left(32));
}

// Each album's photos have a folder of their own, so that the same names below the photo
// folders of two albums never meet.
QString albumFolderName(const QString& appDir) {
    return QStringLiteral("/album-") + hashOf(appDir);
}

// A photo outside the photo folder is known by its whole path alone.
QString outsideName(const QString& photoPath) {
    return QStringLiteral("/outside/") + hashOf(photoPath) + QStringLiteral(".bmp");
}

QImage whiteThumbnail() {
    QImage white(kThumbnailSize, QImage::Format_RGB888);
    white.fill(Qt::white);
    return white;
}

// Far more than any 30 x 30 bitmap; a larger file is no thumbnail of ours.
constexpr qint64 kMaxThumbnailFileBytes = 1 << 20;

bool isPlainName(const QString& name) {
    return name != QLatin1String(".") && name != QLatin1String("..");
}

// A thumbnail's place below the cache folder: its folders, then its file name.
QStringList partsBelowCache(const ThumbnailPlace& place) {
    const QStringList parts =
        place.file.mid(place.cacheFolder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!isPlainName(part))
            return {};
    }
    return parts;
}

// The folder that holds a thumbnail, entered one part at a time from the open cache folder;
// missing folders are made (mode 0700) when `create` is set. Every step inside the cache
// refuses a symbolic link: the cache folder is reached by a path the user chose, but nothing
// below it may lead elsewhere.
FileDescriptor openThumbnailFolder(const FileDescriptor& cache, const QStringList& parts,
                                   bool create) {
    FileDescriptor folder = openFolderIn(cache.get(), "."); // the walk's own descriptor
    const MissingFolder missing = create ? MissingFolder::Create : MissingFolder::Fail;
    for (qsizetype i = 0; i + 1 < parts.size() && folder.isOpen(); ++i)
        folder = openFolderIn(folder.get(), QFile::encodeName(parts[i]), missing);
    return folder;
}

// The bytes of a regular file of `folder`, not through a link; empty when there is none.
QByteArray readFileIn(const FileDescriptor& folder, const QByteArray& name) {
    // Never waited for, so that a pipe in the file's place cannot hold the program up.
    const OpenedFile opened = openRegularFileIn(folder.get(), name, LastLink::Keep);
    if (opened.error != 0 || opened.status.size > kMaxThumbnailFileBytes)
        return {};
    QByteArray bytes(qsizetype(opened.status.size), Qt::Uninitialized);
    return readExactly(opened.file, bytes) ? bytes : QByteArray();
}

// Writes file `name` of `folder` in one atomic replace: a reader never meets half a thumbnail,
// and a link in the name's place is replaced rather than written through. There is no sync to
// disk: a file that a crash leaves short is recognised when read and made again.
bool writeFileIn(const FileDescriptor& folder, const QByteArray& name, const QByteArray& bytes) {
    AtomicReplaceOptions options;
    options.newFileMode = 0600;
    options.syncToDisk = false;
    return replaceFileIn(folder.get(), name, bytes, options) == 0;
}

// A thumbnail file as this program writes it: a complete bitmap of 30 x 30. Anything else,
// such as a file cut short by a full disk or a crash, counts as missing, so it is made again.
QImage decodeThumbnail(const QByteArray& bytes) {
    return readBitmapOfSize(bytes, kThumbnailSize);
}

// The stored thumbnail when it still shows the photo: made from it (or from a photo sharing
// its file) as the photo is now. While the photo is missing, any complete file is used.
QImage readThumbnailFile(const FileDescriptor& cache, const QStringList& parts,
                         const QString& photoPath) {
    const FileDescriptor folder = openThumbnailFolder(cache, parts, false);
    if (parts.isEmpty() || !folder.isOpen())
        return QImage();
    const QByteArray bytes = readFileIn(folder, QFile::encodeName(parts.last()));
    const QImage image = decodeThumbnail(bytes);
    if (image.isNull() || isFreshFor(readStamp(bytes), photoPath) || !QFileInfo::exists(photoPath))
        return image;
    return QImage();
}

bool storeThumbnailFile(const FileDescriptor& cache, const QStringList& parts,
                        const QImage& picture, const PhotoStamp& stamp) {
    if (parts.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        return false;
    const FileDescriptor folder = openThumbnailFolder(cache, parts, true);
    return folder.isOpen() &&
           writeFileIn(folder, QFile::encodeName(parts.last()), withStamp(bytes, stamp));
}

// The thumbnail made from the photo, or a white one when the photo is missing.
Thumbnail madeThumbnail(const QString& photoPath) {
    if (!QFileInfo::exists(photoPath))
        return {ThumbnailState::PhotoMissing, whiteThumbnail(), {}};
    try {
        return {ThumbnailState::Ready, makeThumbnail(photoPath), {}};
    } catch (const AppError& error) {
        return {ThumbnailState::Undecodable, QImage(), error.text()};
    }
}

} // namespace

QString thumbnailCacheFolder() {
    return SysDocs::TempDir() + QStringLiteral("mrl");
}

QString thumbnailFileNameIn(const QString& photoPath, const QString& appDir,
                            const QString& tempDir) {
    const QString cache = tempDir + QStringLiteral("mrl");
    const QString photoFolder = AlbumPaths(appDir).photoFolderPrefix();
    // Only a path that really starts with the photo folder is cut by the folder's length, so
    // what is left always names a place below the cache folder.
    if (photoPath.startsWith(photoFolder) && photoPath.size() > photoFolder.size()) {
        const QString relative = photoPath.mid(photoFolder.size() - 1);
        if (!leavesItsFolder(relative))
            return cache + albumFolderName(appDir) + withBitmapExtension(relative);
    }
    return cache + outsideName(photoPath);
}

QString ThumbnailFileName(const QString& photoPath) {
    return thumbnailFileNameIn(photoPath, SysDocs::AppDir(), SysDocs::TempDir());
}

QString albumThumbnailFolderIn(const QString& appDir, const QString& tempDir) {
    return tempDir + QStringLiteral("mrl") + albumFolderName(appDir);
}

QString albumThumbnailFolder() {
    return albumThumbnailFolderIn(SysDocs::AppDir(), SysDocs::TempDir());
}

bool prepareThumbnailCacheFolder(const QString& folder) {
    return openPrivateFolder(folder).isOpen();
}

QImage makeThumbnail(const QString& photoPath) {
    const QImage photo = IsJpegFile(photoPath) ? decodeJpegScaled(photoPath, kThumbnailSize)
                                               : decodeReduced(pictureStreamerOf(photoPath),
                                                               photoPath, kThumbnailSize);
    if (photo.isNull())
        throw AppError(QStringLiteral("Файл %1 пуст.").arg(photoPath));
    return photo.scaled(kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

ThumbnailPlace thumbnailPlace(const QString& photoPath) {
    return {thumbnailCacheFolder(), ThumbnailFileName(photoPath)};
}

QImage readStoredThumbnail(const QString& photoPath, const ThumbnailPlace& place) {
    const FileDescriptor cache = openPrivateFolder(place.cacheFolder);
    return cache.isOpen() ? readThumbnailFile(cache, partsBelowCache(place), photoPath) : QImage();
}

Thumbnail obtainThumbnail(const QString& photoPath) {
    return obtainThumbnailAt(photoPath, thumbnailPlace(photoPath));
}

Thumbnail obtainThumbnailAt(const QString& photoPath, const ThumbnailPlace& place) {
    // Opened afresh for every photo: a cache folder deleted meanwhile is made again, private,
    // rather than written through a folder that no longer has a name.
    const FileDescriptor cache = openPrivateFolder(place.cacheFolder);
    const QStringList parts = partsBelowCache(place);
    if (cache.isOpen()) {
        const QImage stored = readThumbnailFile(cache, parts, photoPath);
        if (!stored.isNull())
            return {ThumbnailState::Ready, stored, {}};
    }
    // Taken before decoding: a photo changed meanwhile leaves a stamp that no longer matches,
    // so its thumbnail is made again.
    const PhotoStamp stamp = stampOfPhoto(photoPath);
    Thumbnail made = madeThumbnail(photoPath);
    if (made.state == ThumbnailState::Undecodable)
        return made;
    const bool stored = cache.isOpen() && storeThumbnailFile(cache, parts, made.picture, stamp);
    if (!stored && made.state == ThumbnailState::Ready)
        made.state = ThumbnailState::CacheUnusable;
    return made;
}

} // namespace mrl
