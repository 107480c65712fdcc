// Opening picture files and refusing oversized pictures.
#include "services/picture/PictureFile.h"

#include <cerrno>
#include <cstring>

#include "platform/AppError.h"
#include "platform/ReadWriteAll.h"
#include "platform/RegularFile.h"
#include "services/picture/DecodeBudget.h"

namespace mrl {
namespace {

// The result goes into the middle of throwOpenFailure's sentence, so it carries no full stop.
// kNotARegularFile arrives in the same number as the errno values and is told apart here.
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
    // The descriptor moves to the caller, along with the size found at opening, which
    // readPictureBytes later holds the file to.
    return {std::move(opened.file), opened.status.size};
}

void checkPictureSize(const QString& path, std::int64_t width, std::int64_t height,
                      std::int64_t limit) {
    // The product is taken in 64 bits: 65,500 × 65,500 is 4,290,250,000, which would not fit in 32
    // signed bits. A picture of exactly `limit` pixels passes.
    if (width * height <= limit)
        return;
    throw AppError(QStringLiteral("Изображение %1 слишком большое: %2 × %3 пикселей, а "
                                  "открываются изображения не больше %4 млн пикселей.")
                       .arg(path)
                       .arg(width)
                       .arg(height)
                       .arg(limit / 1'000'000));
}

void checkDecoderMemory(const QString& path, std::int64_t neededBytes, std::int64_t fileBytes) {
    const std::int64_t budget = decoderMemoryBudget(fileBytes);
    if (neededBytes <= budget)
        return;
    // The need is rounded up and the budget down, so the message can't show two equal numbers: one
    // byte over a 64 MB budget reads as 65 against 64.
    const auto toMegabytes = [](std::int64_t bytes) { return (bytes + (1 << 20) - 1) >> 20; };
    throw AppError(QStringLiteral("Изображение %1 слишком большое для своего файла: для его "
                                  "распаковки нужно %2 МБ памяти, а файлу размером %3 байт "
                                  "разрешено не больше %4 МБ.")
                       .arg(path)
                       .arg(toMegabytes(neededBytes))
                       .arg(fileBytes)
                       .arg(budget >> 20));
}

// Gives the whole file or throws: a file cut short since it was opened yields fewer bytes than
// `opened.size` and counts as a failed read.
QByteArray readPictureBytes(const QString& path, const OpenedPictureFile& opened) {
    QByteArray bytes;
    // A file that grows while it is read is taken as far as its size said.
    if (readAll(opened.file, bytes, opened.size) != 0 || bytes.size() != opened.size)
        throw AppError(pictureReadFailureText(path));
    return bytes;
}

QString pictureReadFailureText(const QString& path) {
    return QStringLiteral("Не удалось прочитать файл %1.").arg(path);
}

// Splits the single false of readAt in two: errno still 0 means the file ended before `count`
// bytes, which the caller must judge, and another value throws. After false, don't use what is at
// `to`.
bool readPictureAt(const QString& path, const OpenedPictureFile& opened, std::int64_t offset,
                   void* to, std::int64_t count) {
    errno = 0; // an end of file leaves it alone; a failed read sets it
    if (readAt(opened.file, offset, to, count))
        return true;
    if (errno != 0)
        throw AppError(pictureReadFailureText(path));
    return false;
}

} // namespace mrl
