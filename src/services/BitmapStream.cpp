// Windows bitmaps: the file is read as BMP whatever it holds, so a JPEG or PNG file named
// ".bmp" is refused rather than shown.
#include "services/BitmapStream.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include "platform/AppError.h"
#include "services/BitmapHeader.h"
#include "services/PictureFile.h"
#include "services/PictureLoader.h"

namespace mrl {
namespace {

// Qt's BMP reader refuses bitmaps of more than 16384 x 16384 pixels outright; below our own
// limit, such a bitmap gets the size message rather than "not valid".
constexpr std::int64_t kMaxBitmapPixels = std::min<std::int64_t>(kMaxPicturePixels, 16384 * 16384);

AppError invalidBitmap(const QString& path) {
    return AppError(QStringLiteral("Bitmap image is not valid\n%1").arg(path));
}

// Qt also refuses to allocate images above 128 MB by default, which a bitmap passes at 33
// megapixels; the pixel limit checked from the header is the one meant to apply.
void allowBitmapsUpToOurLimit() {
    static std::once_flag raised;
    std::call_once(raised, [] {
        constexpr int kBytesPerPixel = 4; // Qt reads bitmaps of every depth above 8 as 32-bit
        constexpr int kLimitMb = static_cast<int>(kMaxBitmapPixels * kBytesPerPixel >> 20);
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < kLimitMb)
            QImageReader::setAllocationLimit(kLimitMb);
    });
}

// The header's size limit, and a file cut short: Qt would leave the missing rows as
// whatever memory held before.
void checkHeader(const QString& path, QFile& file, std::int64_t fileSize) {
    const std::optional<BitmapHeader> header = readBitmapHeader(file.peek(kBitmapHeaderBytes));
    if (!header)
        return;
    checkPictureSize(path, header->width, header->height, kMaxBitmapPixels);
    if (fileSize < header->minimumFileSize)
        throw invalidBitmap(path);
}

// Palette and 16-bit bitmaps come out of Qt in formats of their own; they are converted to
// 32-bit first. The alpha of 32-bit bitmaps is ignored: such bitmaps are drawn opaque.
void deliverRows(QImage image, PictureRowSink& sink) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    const int width = image.width();
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < image.height(); ++y) {
        if (!sink.wantsRow(y))
            continue;
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = row.data();
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(qRed(pixels[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(pixels[x]));
            out[2] = static_cast<std::uint8_t>(qBlue(pixels[x]));
        }
        sink.row(y, row.data());
    }
}

} // namespace

namespace {

// An open bitmap file whose header passed the checks; reading stays with the caller.
struct CheckedBitmap {
    QFile file;
    std::unique_ptr<QImageReader> reader; // null for a file of 0 bytes
    QSize size;
};

void openCheckedBitmap(const QString& path, CheckedBitmap& bitmap) {
    const OpenedPictureFile opened = openPictureFile(path);
    if (!bitmap.file.open(opened.descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.descriptor);
        throw AppError(QStringLiteral("Не удалось открыть файл %1.").arg(path));
    }
    if (opened.size == 0)
        return;
    checkHeader(path, bitmap.file, opened.size);
    allowBitmapsUpToOurLimit();
    bitmap.reader = std::make_unique<QImageReader>(&bitmap.file, "bmp");
    bitmap.reader->setAutoDetectImageFormat(false);
    bitmap.size = bitmap.reader->size(); // from the header alone
    if (!bitmap.size.isValid())
        throw invalidBitmap(path);
}

void readChecked(const QString& path, CheckedBitmap& bitmap, QImage& image) {
    if (!bitmap.reader->read(&image) || image.size() != bitmap.size)
        throw invalidBitmap(path);
}

} // namespace

void streamBitmap(const QString& path, PictureRowSink& sink) {
    CheckedBitmap bitmap;
    openCheckedBitmap(path, bitmap);
    if (!bitmap.reader) {
        sink.begin(QSize(0, 0));
        return;
    }
    if (!sink.begin(bitmap.size))
        return;
    QImage image;
    readChecked(path, bitmap, image);
    deliverRows(std::move(image), sink);
}

void readBitmapInto(const QString& path, QImage& image) {
    CheckedBitmap bitmap;
    openCheckedBitmap(path, bitmap);
    if (!bitmap.reader) {
        image = QImage();
        return;
    }
    readChecked(path, bitmap, image);
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
}

} // namespace mrl
