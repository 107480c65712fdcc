/*
 * Finds a photo's date by first getting its raw EXIF block, by a route that depends on the kind of
 * picture, and then reading the date from that block. A JPEG is fed to libexif's loader in chunks,
 * while other kinds that may carry EXIF have the block extracted by their own readers. Both routes
 * meet in dateOfBlock, which picks the tag and leaves the text to parseExifDateTime. A failure
 * along the way ends as an empty result.
 */
#include "services/picture/CameraDate.h"

#include <memory>

#include <QRegularExpression>

#include <libexif/exif-loader.h>

#include "platform/ReadWriteAll.h"
#include "platform/RegularFile.h"
#include "services/picture/ExifBlock.h"
#include "services/picture/HeifStream.h"
#include "services/picture/PictureKind.h"
#include "services/picture/PngStream.h"
#include "services/picture/WebpStream.h"

namespace mrl {
namespace {

struct LoaderRelease {
    void operator()(ExifLoader* loader) const { exif_loader_unref(loader); }
};

// Read from the file at a time while the loader looks for the EXIF block.
constexpr std::int64_t kChunkBytes = 64 * 1024;

// The entry still belongs to the directory, so its text is copied out with its stated size rather
// than read up to a NUL it may lack.
std::optional<QDateTime> dateIn(ExifContent* directory, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(directory, tag);
    if (entry == nullptr || entry->format != EXIF_FORMAT_ASCII || entry->data == nullptr)
        return std::nullopt;
    return parseExifDateTime(
        QByteArray(reinterpret_cast<const char*>(entry->data), static_cast<int>(entry->size)));
}

} // namespace

std::optional<QDateTime> parseExifDateTime(const QByteArray& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})[\\s\\x00]*$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&match](int n) { return match.captured(n).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    // The pattern checks only digits and separators, so month 13 or hour 25 gets this far and is
    // refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

namespace {

std::optional<QDateTime> dateOfBlock(const std::uint8_t* block, std::size_t size) {
    if (block == nullptr || size == 0)
        return std::nullopt;
    const ExifDataPointer data = parseExifBlock(block, size);
    if (!data)
        return std::nullopt;
    // A missing or unreadable original date falls through to the plain DateTime, which is kept in
    // the main directory instead of the EXIF one.
    if (const auto original = dateIn(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL))
        return original;
    return dateIn(data->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME);
}

// The EXIF block of a photo that is no JPEG, found by its own reader.
QByteArray exifBlockOf(const QString& path, PictureKind kind) {
    switch (kind) {
    case PictureKind::Png:
        return pngExifBlock(path);
    case PictureKind::Webp:
        return webpExifBlock(path);
    case PictureKind::Heif:
        return heifExifBlock(path);
    // These give an empty block, which dateOfBlock turns into no date; a JPEG takes its own route
    // in cameraDateOf.
    case PictureKind::Jpeg:
    case PictureKind::Bitmap:
        break;
    }
    return {};
}

std::optional<QDateTime> jpegCameraDate(const QString& path) {
    // Opened as every photo is, so a pipe or a device named like a photo cannot hold the
    // editor up; the loader is fed only as far as the end of the EXIF block.
    const OpenedFile opened = openRegularFile(path);
    const std::unique_ptr<ExifLoader, LoaderRelease> loader(exif_loader_new());
    if (opened.error != 0 || !loader)
        return std::nullopt;
    for (;;) {
        QByteArray chunk;
        // A read error ends the loop just as the end of the file does, and whatever the loader has
        // gathered by then is still tried.
        if (readAll(opened.file, chunk, kChunkBytes) != 0 || chunk.isEmpty())
            break;
        // Zero means the loader wants no more bytes, either because the block is complete or
        // because it found none.
        if (exif_loader_write(loader.get(), reinterpret_cast<unsigned char*>(chunk.data()),
                              static_cast<unsigned int>(chunk.size())) == 0)
            break;
    }
    const unsigned char* block = nullptr;
    unsigned int size = 0;
    // The block lies in the loader's own memory, so the loader must live until dateOfBlock has
    // returned.
    exif_loader_get_buf(loader.get(), &block, &size);
    return dateOfBlock(block, size);
}

} // namespace

std::optional<QDateTime> cameraDateOf(const QString& path) {
    const PictureKind kind = pictureKindOf(path);
    if (kind == PictureKind::Jpeg)
        return jpegCameraDate(path);
    if (!mayCarryExif(kind))
        return std::nullopt;
    // Held in a local because dateOfBlock gets only a pointer into these bytes.
    const QByteArray block = exifBlockOf(path, kind);
    return dateOfBlock(reinterpret_cast<const std::uint8_t*>(block.constData()),
                       static_cast<std::size_t>(block.size()));
}

} // namespace mrl
