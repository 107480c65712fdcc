#include "services/picture/CameraDate.h"

#include <memory>

#include <QFile>
#include <QRegularExpression>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include "services/picture/PictureLoader.h"

namespace mrl {
namespace {

struct LoaderRelease {
    void operator()(ExifLoader* loader) const { exif_loader_unref(loader); }
};
struct DataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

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
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

std::optional<QDateTime> cameraDateOf(const QString& path) {
    if (!IsJpegFile(path))
        return std::nullopt;
    // The loader reads the file only as far as the end of its EXIF block.
    const std::unique_ptr<ExifLoader, LoaderRelease> loader(exif_loader_new());
    if (!loader)
        return std::nullopt;
    exif_loader_write_file(loader.get(), QFile::encodeName(path).constData());
    const unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader.get(), &block, &size);
    const std::unique_ptr<ExifData, DataRelease> data(exif_data_new());
    if (block == nullptr || size == 0 || !data)
        return std::nullopt;
    // Taken as written: left to follow the standard, libexif would add the tags it misses,
    // a DateTime of today among them.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data.get(), block, size);
    if (const auto original = dateIn(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL))
        return original;
    return dateIn(data->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME);
}

} // namespace mrl
