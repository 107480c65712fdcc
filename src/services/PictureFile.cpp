// Opening picture files and refusing oversized pictures.
#include "services/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include "platform/AppError.h"

namespace mrl {
namespace {

// ENOENT and ENOTDIR share one reason, since a path that runs through a plain file also leads to
// nothing. Codes without a case fall back to the system's own text.
QString openFailureReason(int error) {
    switch (error) {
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

// On success the descriptor stays open and passes to the result with the size in bytes; on failure
// none is left open.
OpenedPictureFile openPictureFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throwOpenFailure(path, errno);
    // open() accepts a folder for reading; only the first read would fail, less clearly.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        // info starts zeroed, so after a failed fstat S_ISDIR is false and errno is taken. It is
        // saved before close(), which may overwrite it.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(descriptor);
        throwOpenFailure(path, error);
    }
    return {descriptor, static_cast<std::int64_t>(info.st_size)};
}

void checkPictureSize(const QString& path, std::int64_t width, std::int64_t height,
                      std::int64_t limit) {
    // A product equal to the limit passes: with 50'000'000, 10000 × 5000 is accepted, while 10001
    // × 5000 throws and the message gives the limit as 50.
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
