// Opening picture files and refusing oversized pictures.
#include "services/picture/PictureFile.h"

#include <cerrno>
#include <cstring>

#include "platform/AppError.h"
#include "platform/RegularFile.h"

namespace mrl {
namespace {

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
    OpenedFile opened = openRegularFile(path);
    if (opened.error != 0)
        throwOpenFailure(path, opened.error);
    return {std::move(opened.file), opened.status.size};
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
