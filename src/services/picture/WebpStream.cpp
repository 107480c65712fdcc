// libwebp decodes a picture whole into memory we hand it; the demuxer finds the chunks around
// the picture (colour profile, EXIF, animation frames) without decoding any of them.
#include "services/picture/WebpStream.h"

#include <memory>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "platform/AppError.h"
#include "services/picture/AlphaOverPage.h"
#include "services/picture/ColorTransform.h"
#include "services/picture/ExifOrientation.h"
#include "services/picture/PictureFile.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/PngExifText.h"
#include "services/picture/SinkColors.h"

namespace mrl {
namespace {

// The decoder's working memory per pixel besides the picture we keep: a lossy picture's
// planes, a lossless one's ARGB pixels and transforms; an animation keeps two canvases.
constexpr std::int64_t kStillBytesPerPixel = 10;
constexpr std::int64_t kAnimationBytesPerPixel = 16;

// These deleters let unique_ptr free libwebp's objects on the paths that throw as well.
struct DemuxRelease {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
struct AnimationRelease {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

AppError webpError(const QString& path, const QString& reason) {
    return AppError(QStringLiteral("Ошибка WebP в файле %1: %2.").arg(path, reason));
}

// Codes without a text of their own share the last one. Callers whose libwebp function reports
// failure without a status, such as WebPDemux, pass VP8_STATUS_BITSTREAM_ERROR to get it.
QString statusText(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return QStringLiteral("не хватает памяти");
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return QStringLiteral("файл обрывается раньше, чем кончается изображение");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return QStringLiteral("изображение записано так, как эта программа не читает");
    default:
        return QStringLiteral("файл повреждён или это не WebP");
    }
}

// Holds the file's bytes together with a demuxer that points into them instead of copying. bytes_
// must therefore stay unchanged while the demuxer lives, and it is declared before demuxer_ so
// that it is destroyed after it.
class WebpFile {
public:
    WebpFile(const QString& path, OpenedPictureFile opened)
        : path_(path), fileBytes_(opened.size), bytes_(readPictureBytes(path, opened)) {
        const WebPData data{reinterpret_cast<const uint8_t*>(bytes_.constData()),
                            static_cast<size_t>(bytes_.size())};
        demuxer_.reset(WebPDemux(&data));
        if (!demuxer_)
            throw webpError(path, statusText(VP8_STATUS_BITSTREAM_ERROR));
    }

    // Gives the first chunk of that name, or an empty array when there is none. The iterator
    // points into the file's bytes, so the result is copied before the iterator is released; a
    // failed lookup leaves nothing to release.
    QByteArray chunk(const char fourcc[4]) const {
        WebPChunkIterator iterator;
        if (!WebPDemuxGetChunk(demuxer_.get(), fourcc, 1, &iterator))
            return {};
        QByteArray bytes(reinterpret_cast<const char*>(iterator.chunk.bytes),
                         static_cast<qsizetype>(iterator.chunk.size));
        WebPDemuxReleaseChunkIterator(&iterator);
        return bytes;
    }
    QSize canvas() const {
        return QSize(static_cast<int>(WebPDemuxGetI(demuxer_.get(), WEBP_FF_CANVAS_WIDTH)),
                     static_cast<int>(WebPDemuxGetI(demuxer_.get(), WEBP_FF_CANVAS_HEIGHT)));
    }
    bool animated() const {
        return (WebPDemuxGetI(demuxer_.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    }
    Orientation orientation() const {
        const QByteArray exif = exifBlockFromTiff(chunk("EXIF"));
        return exifOrientation(reinterpret_cast<const std::uint8_t*>(exif.constData()),
                               static_cast<std::size_t>(exif.size()));
    }
    // Refuses a picture whose decoding needs more memory than the file's budget.
    void checkMemory() const {
        // The product is taken in 64 bits because two int sides could overflow. A 4000 x 3000
        // canvas has 12,000,000 pixels and is charged 120,000,000 bytes as a still, 192,000,000 as
        // an animation.
        const QSize size = canvas();
        const std::int64_t pixels = std::int64_t(size.width()) * size.height();
        checkDecoderMemory(path_,
                           pixels * (animated() ? kAnimationBytesPerPixel : kStillBytesPerPixel),
                           fileBytes_);
    }
    // The picture as R G B rows; checkMemory first.
    void decode(std::vector<std::uint8_t>& rgb);

private:
    void decodeStill(std::vector<std::uint8_t>& rgba, bool& hasAlpha);
    void decodeFirstFrame(std::vector<std::uint8_t>& rgba);

    QString path_;
    std::int64_t fileBytes_;
    QByteArray bytes_;
    std::unique_ptr<WebPDemuxer, DemuxRelease> demuxer_;
};

// Decodes straight into `pixels`, with three bytes per pixel for an opaque picture and four for
// one with alpha; `hasAlpha` tells the caller which layout it got.
void WebpFile::decodeStill(std::vector<std::uint8_t>& pixels, bool& hasAlpha) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw webpError(path_, statusText(VP8_STATUS_UNSUPPORTED_FEATURE));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes_.constData());
    const auto size = static_cast<size_t>(bytes_.size());
    // The features must be read before the buffer is sized, since they decide the number of
    // channels.
    const VP8StatusCode status = WebPGetFeatures(data, size, &config.input);
    if (status != VP8_STATUS_OK)
        throw webpError(path_, statusText(status));
    const QSize picture = canvas();
    hasAlpha = config.input.has_alpha != 0;
    const int channels = hasAlpha ? 4 : 3;
    // Rows are packed without padding: 101 opaque pixels take 303 bytes. streamWebp relies on this
    // when it steps through the rows by width * 3.
    const std::int64_t stride = std::int64_t(picture.width()) * channels;
    pixels.resize(static_cast<std::size_t>(stride * picture.height()));
    config.output.colorspace = hasAlpha ? MODE_RGBA : MODE_RGB;
    // Makes libwebp write into the vector and leave its memory alone when the output buffer is
    // freed. The vector must not be resized between here and the decode.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = pixels.size();
    const VP8StatusCode decoded = WebPDecode(data, size, &config);
    // Released before the status is looked at, so that a failed decode cleans up too.
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK)
        throw webpError(path_, statusText(decoded));
}

// Goes through the animation decoder because a frame may cover just part of the canvas; the
// decoder composes it and hands back a full canvas with alpha.
void WebpFile::decodeFirstFrame(std::vector<std::uint8_t>& rgba) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        throw webpError(path_, statusText(VP8_STATUS_UNSUPPORTED_FEATURE));
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes_.constData()),
                        static_cast<size_t>(bytes_.size())};
    const std::unique_ptr<WebPAnimDecoder, AnimationRelease> decoder(
        WebPAnimDecoderNew(&data, &options));
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!decoder || !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) ||
        canvas == nullptr)
        throw webpError(path_, statusText(VP8_STATUS_BITSTREAM_ERROR));
    const QSize size = this->canvas();
    // The canvas belongs to the decoder and goes away with it at the end of this method, hence the
    // copy.
    rgba.assign(canvas, canvas + std::size_t(size.width()) * size.height() * 4);
}

// The buffer may hold R G B A for a while and ends as R G B in both cases. An animation leaves
// hasAlpha true, as decodeFirstFrame always delivers four channels.
void WebpFile::decode(std::vector<std::uint8_t>& rgb) {
    const QSize size = canvas();
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    bool hasAlpha = true;
    if (animated())
        decodeFirstFrame(rgb);
    else
        decodeStill(rgb, hasAlpha);
    if (!hasAlpha)
        return;
    // R G B A to R G B in place: each pixel moves to an address no later than its own.
    alphaOverPage(rgb.data(), rgb.data(), static_cast<int>(pixels));
    // Drops the tail left by the in-place conversion: 100 pixels shrink from 400 bytes to 300.
    rgb.resize(static_cast<std::size_t>(pixels) * 3);
}

// Returns `height` when no wanted row is left, which ends the loop in streamWebp.
int nextWantedRow(const PictureRowSink& sink, int from, int height) {
    int y = from;
    while (y < height && !sink.wantsRow(y))
        ++y;
    return y;
}

} // namespace

// The order matters: size and memory budget are checked before the sink is started, the sink
// learns the orientation before begin, and pixels are decoded after begin has accepted the size,
// so a declined picture costs no decoding.
void streamWebp(const QString& path, PictureRowSink& sink) {
    OpenedPictureFile opened = openPictureFile(path);
    // An empty file is not an error here: the sink is told of a 0 x 0 picture and gets no rows.
    if (opened.size == 0) {
        sink.begin(QSize(0, 0));
        return;
    }
    WebpFile file(path, std::move(opened));
    const QSize size = file.canvas();
    checkPictureSize(path, size.width(), size.height(), kMaxPicturePixels);
    if (size.isEmpty())
        throw webpError(path, statusText(VP8_STATUS_BITSTREAM_ERROR));
    file.checkMemory();
    if (file.orientation() != Orientation::Upright)
        sink.setOrientation(file.orientation());
    SinkColors colors(sink, ColorTransform::fromIccProfile(file.chunk("ICCP")), size.width());
    if (!sink.begin(size))
        return;
    std::vector<std::uint8_t> rgb;
    file.decode(rgb);
    const std::size_t rowBytes = std::size_t(size.width()) * 3;
    // Skipping unwanted rows saves their conversion and delivery, not their decoding, which is
    // already done for the whole picture.
    for (int y = nextWantedRow(sink, 0, size.height()); y < size.height();
         y = nextWantedRow(sink, y + 1, size.height()))
        colors.row(y, rgb.data() + rowBytes * std::size_t(y));
}

// Reads and demuxes the file without decoding pixels, so the memory budget is not checked. An
// AppError from opening, reading or demuxing becomes an empty result; other exceptions still reach
// the caller.
QByteArray webpExifBlock(const QString& path) {
    try {
        OpenedPictureFile opened = openPictureFile(path);
        if (opened.size == 0)
            return {};
        return exifBlockFromTiff(WebpFile(path, std::move(opened)).chunk("EXIF"));
    } catch (const AppError&) {
        return {};
    }
}

} // namespace mrl
