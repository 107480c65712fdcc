// Opening picture files and refusing oversized pictures.
#include "services/picture/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include "platform/AppError.h"

namespace mrl {
namespace {

// Our own code beside the errno values: the path names a pipe, a device or a socket.
constexpr int kNotARegularFile = -1;

QString openFailureReason(int error) {
    switch (error) {
    case kNotARegularFile:
        return QStringLiteral("это не обычный файл");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("такого файла нет");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void throwOpenFailure(const QString& path, int error) {
    throw AppError(
        QStringLiteral("Не удалось открыть файл %1: %2.").arg(path, openFailureReason(error)));
}

} // namespace

OpenedPictureFile openPictureFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a named pipe called like a photo cannot hang the program.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        throwOpenFailure(path, errno);
    // open() accepts a folder, a pipe or a device for reading; only regular files are pictures.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int error = errno;
        ::close(descriptor);
        throwOpenFailure(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        throwOpenFailure(path, S_ISDIR(info.st_mode) ? EISDIR : kNotARegularFile);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return {descriptor, static_cast<std::int64_t>(info.st_size)};
}

void checkPictureSize(const QString& path, std::int64_t width, std::int64_t height,
                      std::int64_t limit) {
    if (width * height <= limit)
        return;
    throw AppError(QStringLiteral("Изображение %1 слишком большое: %2 × %3 пикселей, а "
                                  "открываются изображения не больше %4 млн пикселей.")
                       .arg(path)
                       .arg(width)
                       .arg(height)
                       .arg(limit / 1'000'000));
}

} // namespace mrl
