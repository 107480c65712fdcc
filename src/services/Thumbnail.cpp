// Thumbnail names, the private cache folder and making a thumbnail file once per photo.
#include "services/Thumbnail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/AppError.h"
#include "services/BitmapStream.h"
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

// An open file or folder, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // False when closing reports an error: a write may not have reached the file.
    bool close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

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

bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// Writes file `name` of `folder` through a new temporary file beside it that is renamed over
// the name once complete: a reader never meets half a thumbnail, and a link in the name's
// place is replaced rather than written through. There is no sync to disk: a file that a
// crash leaves short is recognised when read and made again.
bool writeFileIn(const Descriptor& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray temporary =
        ".tmp-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    Descriptor file(::openat(folder.get(), temporary.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return false;
    const bool written = writeAll(file.get(), bytes) && file.close();
    if (written &&
        ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) == 0)
        return true;
    ::unlinkat(folder.get(), temporary.constData(), 0);
    return false;
}

// A thumbnail file as this program writes it: a complete bitmap of 30 x 30. Anything else,
// such as a file cut short by a full disk or a crash, counts as missing, so it is made again.
QImage decodeThumbnail(const QByteArray& bytes) {
    return readBitmapOfSize(bytes, kThumbnailSize);
}

QImage readThumbnailFile(const Descriptor& cache, const QStringList& parts) {
    const Descriptor folder = openThumbnailFolder(cache, parts, false);
    if (parts.isEmpty() || !folder.isOpen())
        return QImage();
    return decodeThumbnail(readFileIn(folder, QFile::encodeName(parts.last())));
}

bool storeThumbnailFile(const Descriptor& cache, const QStringList& parts, const QImage& picture) {
    if (parts.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        return false;
    const Descriptor folder = openThumbnailFolder(cache, parts, true);
    return folder.isOpen() && writeFileIn(folder, QFile::encodeName(parts.last()), bytes);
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

QImage readStoredThumbnail(const ThumbnailPlace& place) {
    const Descriptor cache = openCacheFolder(place.cacheFolder);
    return cache.isOpen() ? readThumbnailFile(cache, partsBelowCache(place)) : QImage();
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
        const QImage stored = readThumbnailFile(cache, parts);
        if (!stored.isNull())
            return {ThumbnailState::Ready, stored, {}};
    }
    Thumbnail made = madeThumbnail(photoPath);
    if (made.state == ThumbnailState::Undecodable)
        return made;
    const bool stored = cache.isOpen() && storeThumbnailFile(cache, parts, made.picture);
    if (!stored && made.state == ThumbnailState::Ready)
        made.state = ThumbnailState::CacheUnusable;
    return made;
}

} // namespace mrl
