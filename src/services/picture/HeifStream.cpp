// libheif reads the file's boxes through our reader (only the parts it needs, never the whole
// file at once), and decodes the primary picture, its tiles and its alpha plane.
#include "services/picture/HeifStream.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AppError.h"
#include "platform/ReadWriteAll.h"
#include "services/picture/AlphaOverPage.h"
#include "services/picture/BitmapReduction.h"
#include "services/picture/ColorTransform.h"
#include "services/picture/HeifLibrary.h"
#include "services/picture/PictureFile.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/PngExifText.h"
#include "services/picture/SinkColors.h"

namespace mrl {
namespace {

const HeifLibrary& heif() {
    return heifLibrary();
}

// The decoder's working memory per pixel of the picture: the decoded planes of every tile
// (up to 4:4:4 at 16 bits), the assembled picture, its R G B (A) form and a turned copy.
constexpr std::int64_t kHeifBytesPerPixel = 20;

// No EXIF block is larger than a JPEG marker can hold; a larger one is not read.
constexpr std::size_t kMaxExifBytes = 1 << 20;

struct ContextRelease {
    void operator()(heif_context* context) const { heif().heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif().heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif().heif_image_release(image); }
};
struct OptionsRelease {
    void operator()(heif_decoding_options* options) const {
        heif().heif_decoding_options_free(options);
    }
};

AppError heifError(const QString& path, const heif_error& error) {
    return AppError(QStringLiteral("Ошибка HEIF в файле %1: %2")
                        .arg(path, QString::fromUtf8(error.message ? error.message : "")));
}

// The file as libheif reads it: at any place, never beyond its end.
class HeifFileReader {
public:
    explicit HeifFileReader(OpenedPictureFile opened) : opened_(std::move(opened)) {}
    const heif_reader* reader() const { return &kReader; }
    std::int64_t size() const { return opened_.size; }

private:
    static std::int64_t position(void* self) { return static_cast<HeifFileReader*>(self)->at_; }
    static int read(void* to, size_t count, void* self) {
        auto* reader = static_cast<HeifFileReader*>(self);
        if (!readAt(reader->opened_.file, reader->at_, to, static_cast<std::int64_t>(count)))
            return 1;
        reader->at_ += static_cast<std::int64_t>(count);
        return 0;
    }
    static int seek(std::int64_t place, void* self) {
        auto* reader = static_cast<HeifFileReader*>(self);
        if (place < 0 || place > reader->opened_.size)
            return 1;
        reader->at_ = place;
        return 0;
    }
    static heif_reader_grow_status growTo(std::int64_t size, void* self) {
        return size > static_cast<HeifFileReader*>(self)->opened_.size
                   ? heif_reader_grow_status_size_beyond_eof
                   : heif_reader_grow_status_size_reached;
    }
    static constexpr heif_reader kReader{1, position, read, seek, growTo};

    OpenedPictureFile opened_;
    std::int64_t at_ = 0;
};

void initialiseLibheifOnce() {
    static std::once_flag done;
    std::call_once(done, [] { heif().heif_init(nullptr); });
}

class HeifFile {
public:
    HeifFile(const QString& path, OpenedPictureFile opened);
    QSize size() const {
        return QSize(heif().heif_image_handle_get_width(handle_.get()),
                     heif().heif_image_handle_get_height(handle_.get()));
    }
    bool hasAlpha() const { return heif().heif_image_handle_has_alpha_channel(handle_.get()) != 0; }
    ColorTransformPointer colorTransform() const;
    QByteArray exifBlock() const;
    void checkMemory() const {
        const QSize picture = size();
        checkDecoderMemory(path_,
                           std::int64_t(picture.width()) * picture.height() * kHeifBytesPerPixel,
                           file_.size());
    }
    // The picture as 8-bit R G B or R G B A, upright.
    std::unique_ptr<heif_image, ImageRelease> decode() const;
    // Reads the smallest of the primary picture's thumbnails that is at least `atLeast` (in
    // both directions) in its place; keeps the primary picture when none is.
    void useThumbnailOfAtLeast(QSize atLeast);

private:
    ColorTransformPointer nclxTransform() const;

    QString path_;
    HeifFileReader file_;
    std::unique_ptr<heif_context, ContextRelease> context_;
    std::unique_ptr<heif_image_handle, HandleRelease> handle_;
};

HeifFile::HeifFile(const QString& path, OpenedPictureFile opened)
    : path_(path), file_(std::move(opened)) {
    initialiseLibheifOnce();
    context_.reset(heif().heif_context_alloc());
    if (!context_)
        throw AppError(QStringLiteral("Не хватает памяти, чтобы открыть %1.").arg(path));
    heif_error error =
        heif().heif_context_read_from_reader(context_.get(), file_.reader(), &file_, nullptr);
    if (error.code != heif_error_Ok)
        throw heifError(path, error);
    heif_image_handle* handle = nullptr;
    error = heif().heif_context_get_primary_image_handle(context_.get(), &handle);
    handle_.reset(handle);
    if (error.code != heif_error_Ok)
        throw heifError(path, error);
    // The memory budget is judged on the declared size, so libheif must not make a much
    // larger picture of what the coded data says (a few hundred bytes can claim gigabytes).
    // Twice the declared side leaves room for coded pictures that are cropped when shown.
    const QSize declared = size();
    const qint64 longestSide = std::max({1, declared.width(), declared.height()});
    heif().heif_context_set_maximum_image_size_limit(
        context_.get(), int(std::min<qint64>(2 * longestSide, INT_MAX)));
}

// An ICC profile, or else the colour primaries of the file's colour description (nclx): a
// phone that writes Display P3 as nclx means those colours as much as one that writes a profile.
ColorTransformPointer HeifFile::colorTransform() const {
    const heif_color_profile_type type =
        heif().heif_image_handle_get_color_profile_type(handle_.get());
    if (type == heif_color_profile_type_nclx)
        return nclxTransform();
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return nullptr;
    QByteArray profile(
        static_cast<qsizetype>(heif().heif_image_handle_get_raw_color_profile_size(handle_.get())),
        Qt::Uninitialized);
    if (profile.isEmpty() ||
        heif().heif_image_handle_get_raw_color_profile(handle_.get(), profile.data()).code !=
            heif_error_Ok)
        return nullptr;
    return ColorTransform::fromIccProfile(profile);
}

void HeifFile::useThumbnailOfAtLeast(QSize atLeast) {
    heif_item_id ids[16] = {};
    const int count = heif().heif_image_handle_get_list_of_thumbnail_IDs(handle_.get(), ids, 16);
    std::unique_ptr<heif_image_handle, HandleRelease> best;
    for (int i = 0; i < count; ++i) {
        heif_image_handle* thumbnail = nullptr;
        if (heif().heif_image_handle_get_thumbnail(handle_.get(), ids[i], &thumbnail).code !=
            heif_error_Ok)
            continue;
        std::unique_ptr<heif_image_handle, HandleRelease> candidate(thumbnail);
        const auto area = [](heif_image_handle* handle) {
            return std::int64_t(heif().heif_image_handle_get_width(handle)) *
                   heif().heif_image_handle_get_height(handle);
        };
        const bool largeEnough = heif().heif_image_handle_get_width(thumbnail) >= atLeast.width() &&
                                 heif().heif_image_handle_get_height(thumbnail) >= atLeast.height();
        if (largeEnough && (!best || area(thumbnail) < area(best.get())))
            best = std::move(candidate);
    }
    if (best)
        handle_ = std::move(best);
}

ColorTransformPointer HeifFile::nclxTransform() const {
    heif_color_profile_nclx* nclx = nullptr;
    if (heif().heif_image_handle_get_nclx_color_profile(handle_.get(), &nclx).code !=
            heif_error_Ok ||
        nclx == nullptr)
        return nullptr;
    const std::unique_ptr<heif_color_profile_nclx, decltype(&::heif_nclx_color_profile_free)> owned(
        nclx, heif().heif_nclx_color_profile_free);
    // Primaries not given, or given as BT.709 (sRGB's own): nothing to convert.
    if (nclx->color_primaries == heif_color_primaries_unspecified ||
        nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5)
        return nullptr;
    ColorTransform::Primaries primaries{};
    primaries.red[0] = nclx->color_primary_red_x;
    primaries.red[1] = nclx->color_primary_red_y;
    primaries.green[0] = nclx->color_primary_green_x;
    primaries.green[1] = nclx->color_primary_green_y;
    primaries.blue[0] = nclx->color_primary_blue_x;
    primaries.blue[1] = nclx->color_primary_blue_y;
    primaries.white[0] = nclx->color_primary_white_x;
    primaries.white[1] = nclx->color_primary_white_y;
    return ColorTransform::fromPrimaries(primaries);
}

// libheif's EXIF block starts with the distance from its fifth byte to the TIFF header.
QByteArray HeifFile::exifBlock() const {
    heif_item_id id = 0;
    if (heif().heif_image_handle_get_list_of_metadata_block_IDs(handle_.get(), "Exif", &id, 1) < 1)
        return {};
    const std::size_t size = heif().heif_image_handle_get_metadata_size(handle_.get(), id);
    if (size < 4 || size > kMaxExifBytes)
        return {};
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (heif().heif_image_handle_get_metadata(handle_.get(), id, data.data()).code != heif_error_Ok)
        return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const std::uint32_t offset =
        (std::uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    if (offset > size - 4)
        return {};
    return exifBlockFromTiff(data.mid(4 + static_cast<qsizetype>(offset)));
}

std::unique_ptr<heif_image, ImageRelease> HeifFile::decode() const {
    const std::unique_ptr<heif_decoding_options, OptionsRelease> options(
        heif().heif_decoding_options_alloc());
    if (!options)
        throw AppError(QStringLiteral("Не хватает памяти, чтобы открыть %1.").arg(path_));
    options->ignore_transformations = 0;
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    const heif_error error = heif().heif_decode_image(
        handle_.get(), &image, heif_colorspace_RGB,
        hasAlpha() ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    std::unique_ptr<heif_image, ImageRelease> decoded(image);
    if (error.code != heif_error_Ok)
        throw heifError(path_, error);
    return decoded;
}

int nextWantedRow(const PictureRowSink& sink, int from, int height) {
    int y = from;
    while (y < height && !sink.wantsRow(y))
        ++y;
    return y;
}

} // namespace

namespace {

void streamHeifFile(const HeifFile& file, const QString& path, PictureRowSink& sink) {
    const QSize size = file.size();
    checkPictureSize(path, size.width(), size.height(), kMaxPicturePixels);
    file.checkMemory();
    SinkColors colors(sink, file.colorTransform(), size.width());
    if (!sink.begin(size))
        return;
    const auto image = file.decode();
    int stride = 0;
    const std::uint8_t* pixels =
        heif().heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The decoded picture must be the size the file promised: the rows are read by it.
    if (pixels == nullptr ||
        heif().heif_image_get_width(image.get(), heif_channel_interleaved) != size.width() ||
        heif().heif_image_get_height(image.get(), heif_channel_interleaved) != size.height())
        throw AppError(QStringLiteral("Ошибка HEIF в файле %1: изображение не совпадает с "
                                      "размером, записанным в файле.")
                           .arg(path));
    const bool alpha = file.hasAlpha();
    std::vector<std::uint8_t> rgb(alpha ? std::size_t(size.width()) * 3 : 0);
    for (int y = nextWantedRow(sink, 0, size.height()); y < size.height();
         y = nextWantedRow(sink, y + 1, size.height())) {
        const std::uint8_t* row = pixels + std::size_t(stride) * std::size_t(y);
        if (alpha) {
            alphaOverPage(row, rgb.data(), size.width());
            row = rgb.data();
        }
        colors.row(y, row);
    }
}

} // namespace

void streamHeif(const QString& path, PictureRowSink& sink) {
    OpenedPictureFile opened = openPictureFile(path);
    if (opened.size == 0) {
        sink.begin(QSize(0, 0));
        return;
    }
    const HeifFile file(path, std::move(opened));
    streamHeifFile(file, path, sink);
}

QImage decodeHeifScaled(const QString& path, QSize atLeast) {
    OpenedPictureFile opened = openPictureFile(path);
    if (opened.size == 0)
        return QImage();
    HeifFile file(path, std::move(opened));
    file.useThumbnailOfAtLeast(atLeast);
    ReducingSink sink(atLeast);
    streamHeifFile(file, path, sink);
    return sink.take();
}

QByteArray heifExifBlock(const QString& path) {
    try {
        OpenedPictureFile opened = openPictureFile(path);
        if (opened.size == 0)
            return {};
        return HeifFile(path, std::move(opened)).exifBlock();
    } catch (const AppError&) {
        return {};
    }
}

} // namespace mrl
