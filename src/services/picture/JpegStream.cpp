// JPEG decoding row by row, through the program's one libjpeg set-up (JpegDecompressor).
#include "services/picture/JpegStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QSize>

#include <jpeglib.h>

#include "platform/AppError.h"
#include "services/picture/ExifOrientation.h"
#include "services/picture/JpegDecompressor.h"
#include "services/picture/PictureFile.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/SinkColors.h"
#include "services/picture/WholeImageSink.h"

namespace mrl {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Adobe's applications store CMYK inverted (0 = full ink) and mark the file with their
// APP14 marker; other writers store ink amounts as they are.
void cmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, int width, bool inverted) {
    // The share of light an ink lets through, 255 = no ink at all.
    const auto light = [inverted](std::uint8_t value) { return inverted ? value : 255 - value; };
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int black = light(cmyk[3]);
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<std::uint8_t>((light(cmyk[c]) * black + 127) / 255);
    }
}

class JpegDecoder {
public:
    JpegDecoder(const QString& path, std::FILE* file, std::int64_t fileBytes)
        : decompressor_(path, file, fileBytes) {}
    QSize readHeader();
    void start() {
        decompressor_.guarded([this] { jpeg_start_decompress(&decompressor_.info()); });
    }
    // Delivers the rows the sink wants, through `colors`, which offered it the colour profile
    // before it began.
    void deliverRows(PictureRowSink& sink, SinkColors& colors);
    // Switches to the smallest DCT scale whose output is at least `atLeast`, with the fast
    // settings: a picture that is shrunk much further afterwards shows no difference.
    QSize scaleDown(QSize atLeast);
    // Switches to the smallest DCT scale whose output is at least `atLeast` (full size when
    // none is), keeping the present settings; returns the output size.
    QSize scaleTo(QSize atLeast);
    // From the first APP1 marker that holds an EXIF block; valid after readHeader.
    Orientation orientation() const { return orientation_; }
    // From the APP2 markers that carry an ICC profile; null without one, and for CMYK, whose
    // inks are turned into light by the plain rule of cmykToRgb. Valid after readHeader.
    const ColorTransformPointer& colorTransform() const { return colorTransform_; }

private:
    template <typename Call> void guarded(Call&& call) {
        decompressor_.guarded(std::forward<Call>(call));
    }
    void readRow(std::uint8_t* row) {
        guarded([&] {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&decompressor_.info(), rows, 1);
        });
    }
    // Skipped rows are still entropy-decoded, which cannot be avoided, but whole skipped
    // block rows are not transformed and no skipped row is converted to RGB. The rows read
    // after a skip are exactly those of a full decoding, and even short skips are cheaper
    // than reading: one row in seven of a 24-megapixel photo takes a tenth less time.
    // The profile's pieces, numbered across APP2 markers, joined by libjpeg; empty when they
    // are missing, repeated or damaged.
    QByteArray iccProfile() {
        JOCTET* data = nullptr;
        unsigned int size = 0;
        guarded([&] {
            if (!jpeg_read_icc_profile(&decompressor_.info(), &data, &size))
                data = nullptr;
        });
        const std::unique_ptr<JOCTET, decltype(&std::free)> owned(data, &std::free);
        return data == nullptr
                   ? QByteArray()
                   : QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    void skipRows(int count) {
        guarded(
            [&] { jpeg_skip_scanlines(&decompressor_.info(), static_cast<JDIMENSION>(count)); });
    }

    JpegDecompressor decompressor_;
    bool cmyk_ = false;
    Orientation orientation_ = Orientation::Upright;
    ColorTransformPointer colorTransform_;
};

// The EXIF block travels in an APP1 marker, which libjpeg keeps while it reads the header,
// so the orientation costs no second read of the file.
Orientation orientationOfMarkers(jpeg_saved_marker_ptr marker) {
    for (; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const Orientation found = exifOrientation(marker->data, marker->data_length);
        if (found != Orientation::Upright)
            return found;
    }
    return Orientation::Upright;
}

QSize JpegDecoder::readHeader() {
    decompressor_.guarded([this] {
        jpeg_save_markers(&decompressor_.info(), JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&decompressor_.info(), JPEG_APP0 + 2, 0xFFFF);
    });
    decompressor_.readHeader();
    jpeg_decompress_struct& info = decompressor_.info();
    orientation_ = orientationOfMarkers(info.marker_list);
    // Full size and the most accurate settings: the page shows the photo as it is.
    info.scale_num = 1;
    info.scale_denom = 1;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.quantize_colors = FALSE;
    // libjpeg turns greyscale and YCbCr into RGB itself, but CMYK only into CMYK.
    cmyk_ = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
    if (!cmyk_)
        colorTransform_ = ColorTransform::fromIccProfile(iccProfile());
    return QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
}

QSize JpegDecoder::scaleDown(QSize atLeast) {
    jpeg_decompress_struct& info = decompressor_.info();
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    return scaleTo(atLeast);
}

QSize JpegDecoder::scaleTo(QSize atLeast) {
    jpeg_decompress_struct& info = decompressor_.info();
    info.scale_denom = 8;
    for (unsigned int num = 1; num <= 8; ++num) {
        info.scale_num = num;
        guarded([&] { jpeg_calc_output_dimensions(&info); });
        if (static_cast<int>(info.output_width) >= atLeast.width() &&
            static_cast<int>(info.output_height) >= atLeast.height())
            break;
    }
    return QSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
}

int nextWantedRow(const PictureRowSink& sink, int from, int height) {
    int y = from;
    while (y < height && !sink.wantsRow(y))
        ++y;
    return y;
}

void JpegDecoder::deliverRows(PictureRowSink& sink, SinkColors& colors) {
    const jpeg_decompress_struct& info = decompressor_.info();
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    std::vector<std::uint8_t> decoded(static_cast<size_t>(width) * info.output_components);
    std::vector<std::uint8_t> converted(cmyk_ ? static_cast<size_t>(width) * 3 : 0);
    const std::uint8_t* rgb = cmyk_ ? converted.data() : decoded.data();
    for (int y = nextWantedRow(sink, 0, height); y < height;
         y = nextWantedRow(sink, y + 1, height)) {
        const int skipped = y - static_cast<int>(info.output_scanline);
        if (skipped > 0)
            skipRows(skipped);
        readRow(decoded.data());
        if (cmyk_)
            cmykToRgb(decoded.data(), converted.data(), width, info.saw_Adobe_marker);
        colors.row(y, rgb);
    }
    // Rows after the last wanted one are never decoded: the decoder is simply dropped.
}

} // namespace

namespace {

struct OpenedJpeg {
    FileHandle file;
    qint64 size = 0;
};

OpenedJpeg openJpeg(const QString& path) {
    OpenedPictureFile opened = openPictureFile(path);
    FileHandle file(fdopen(opened.file.get(), "rb"));
    if (!file)
        throw AppError(QStringLiteral("Не удалось открыть файл %1.").arg(path));
    opened.file.release(); // the stream closes it now
    return {std::move(file), static_cast<qint64>(opened.size)};
}

} // namespace

QImage decodeJpegScaled(const QString& path, QSize atLeast) {
    OpenedJpeg opened = openJpeg(path);
    if (opened.size == 0)
        return QImage();
    JpegDecoder decoder(path, opened.file.get(), opened.size);
    decoder.readHeader();
    const Orientation orientation = decoder.orientation();
    WholeImageSink sink;
    const QSize scaled = decoder.scaleDown(uprightSize(atLeast, orientation));
    SinkColors colors(sink, decoder.colorTransform(), scaled.width());
    if (!sink.begin(scaled))
        return QImage();
    decoder.start();
    decoder.deliverRows(sink, colors);
    return uprightImage(sink.take(), orientation);
}

ShownPicture decodeJpegToShow(const QString& path, QSize area) {
    OpenedJpeg opened = openJpeg(path);
    if (opened.size == 0)
        return {};
    JpegDecoder decoder(path, opened.file.get(), opened.size);
    ShownPicture picture;
    const QSize stored = decoder.readHeader();
    const Orientation orientation = decoder.orientation();
    picture.fullSize = uprightSize(stored, orientation);
    // The accurate settings stay: unlike a thumbnail, the picture is shown at about the size
    // it is decoded at.
    const QSize fitted =
        area.isValid() ? picture.fullSize.scaled(area, Qt::KeepAspectRatio) : picture.fullSize;
    WholeImageSink sink;
    const QSize scaled = decoder.scaleTo(uprightSize(fitted, orientation));
    SinkColors colors(sink, decoder.colorTransform(), scaled.width());
    if (!sink.begin(scaled))
        return picture;
    decoder.start();
    decoder.deliverRows(sink, colors);
    picture.image = uprightImage(sink.take(), orientation);
    return picture;
}

void streamJpeg(const QString& path, PictureRowSink& sink) {
    OpenedJpeg opened = openJpeg(path);
    FileHandle file = std::move(opened.file);
    if (opened.size == 0) {
        sink.begin(QSize(0, 0));
        return;
    }
    JpegDecoder decoder(path, file.get(), opened.size);
    const QSize stored = decoder.readHeader();
    if (decoder.orientation() != Orientation::Upright)
        sink.setOrientation(decoder.orientation());
    SinkColors colors(sink, decoder.colorTransform(), stored.width());
    if (!sink.begin(stored))
        return;
    decoder.start();
    decoder.deliverRows(sink, colors);
}

} // namespace mrl
