// Thumbnail names, the private cache folder, and making a thumbnail file again whenever the
// photo it was made from has changed.
#include "services/picture/Thumbnail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"
#include "platform/FileDescriptor.h"
#include "services/album/AlbumPaths.h"
#include "services/picture/BitmapStream.h"
#include "services/picture/JpegStream.h"
#include "services/picture/PictureLoader.h"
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

using Descriptor = FileDescriptor;

// Every step inside the cache refuses a symbolic link: the cache folder is reached by a path
// the user chose, but nothing below it may lead elsewhere.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Far more than any 30 x 30 bitmap; a larger file is no thumbnail of ours.
constexpr qint64 kMaxThumbnailFileBytes = 1 << 20;

// The cache folder, created when missing; open only when it is a real folder of the current
// user that no one else may enter. A folder that was ever open to others is not used even
// when it is the user's own: others may have put links or files in it meanwhile. The checks
// are made on the open folder, so replacing it after the checks changes nothing.
Descriptor openCacheFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700); // the outcome shows in the checks below
    Descriptor root(::open(native.constData(), kFolderFlags));
    struct stat info {};
    if (!root.isOpen() || ::fstat(root.get(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & 0077) != 0)
        return Descriptor();
    return root;
}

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
// missing folders are made (mode 0700) when `create` is set.
Descriptor openThumbnailFolder(const Descriptor& cache, const QStringList& parts, bool create) {
    Descriptor folder(::openat(cache.get(), ".", kFolderFlags)); // the walk's own descriptor
    for (qsizetype i = 0; i + 1 < parts.size() && folder.isOpen(); ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        if (create)
            ::mkdirat(folder.get(), name.constData(), 0700); // an existing one is fine
        folder = Descriptor(::openat(folder.get(), name.constData(), kFolderFlags));
    }
    return folder;
}

bool readAll(int fd, QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// The bytes of a regular file of `folder`, not through a link; empty when there is none.
QByteArray readFileIn(const Descriptor& folder, const QByteArray& name) {
    // Non-blocking, so that a pipe in the file's place cannot hold the program up.
    Descriptor file(
        ::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxThumbnailFileBytes)
        return {};
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    return readAll(file.get(), bytes) ? bytes : QByteArray();
}

// Writes file `name` of `folder` in one atomic replace: a reader never meets half a thumbnail,
// and a link in the name's place is replaced rather than written through. There is no sync to
// disk: a file that a crash leaves short is recognised when read and made again.
bool writeFileIn(const Descriptor& folder, const QByteArray& name, const QByteArray& bytes) {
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
QImage readThumbnailFile(const Descriptor& cache, const QStringList& parts,
                         const QString& photoPath) {
    const Descriptor folder = openThumbnailFolder(cache, parts, false);
    if (parts.isEmpty() || !folder.isOpen())
        return QImage();
    const QByteArray bytes = readFileIn(folder, QFile::encodeName(parts.last()));
    const QImage image = decodeThumbnail(bytes);
    if (image.isNull() || isFreshFor(readStamp(bytes), photoPath) || !QFileInfo::exists(photoPath))
        return image;
    return QImage();
}

bool storeThumbnailFile(const Descriptor& cache, const QStringList& parts, const QImage& picture,
                        const PhotoStamp& stamp) {
    if (parts.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        return false;
    const Descriptor folder = openThumbnailFolder(cache, parts, true);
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

bool prepareThumbnailCacheFolder(const QString& folder) {
    return openCacheFolder(folder).isOpen();
}

QImage makeThumbnail(const QString& photoPath) {
    const QImage photo = IsJpegFile(photoPath) ? decodeJpegScaled(photoPath, kThumbnailSize)
                                               : decodeBitmapScaled(photoPath, kThumbnailSize);
    if (photo.isNull())
        throw AppError(QStringLiteral("Файл %1 пуст.").arg(photoPath));
    return photo.scaled(kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

ThumbnailPlace thumbnailPlace(const QString& photoPath) {
    return {thumbnailCacheFolder(), ThumbnailFileName(photoPath)};
}

QImage readStoredThumbnail(const QString& photoPath, const ThumbnailPlace& place) {
    const Descriptor cache = openCacheFolder(place.cacheFolder);
    return cache.isOpen() ? readThumbnailFile(cache, partsBelowCache(place), photoPath) : QImage();
}

Thumbnail obtainThumbnail(const QString& photoPath) {
    return obtainThumbnailAt(photoPath, thumbnailPlace(photoPath));
}

Thumbnail obtainThumbnailAt(const QString& photoPath, const ThumbnailPlace& place) {
    // Opened afresh for every photo: a cache folder deleted meanwhile is made again, private,
    // rather than written through a folder that no longer has a name.
    const Descriptor cache = openCacheFolder(place.cacheFolder);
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
