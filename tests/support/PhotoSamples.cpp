/*
 * Makes sample pictures and encoded files in memory, and measures pictures for comparison. A
 * picture of four coloured quadrants is reduced to one colour per quadrant, so that two versions
 * can be compared by their largest channel difference. lcms2 supplies the Display P3 profile and
 * the expected converted colours, and libheif writes the HEIF files. The PNG files are put
 * together chunk by chunk, since their headers announce sizes that no ordinary picture in memory
 * should have to back.
 */
#include "support/PhotoSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <QProcess>
#include <QtEndian>

#include <lcms2.h>
#include <libheif/heif.h>
#include <zlib.h>

namespace mrl::test {

const QColor kQuadrantColors[4] = {QColor(200, 50, 40), QColor(40, 160, 60), QColor(40, 70, 190),
                                   QColor(220, 200, 50)};

// An empty result means success. A timeout, a crash and a non-zero exit status all give the
// "failed" text with what the tool wrote to stderr.
QString runTool(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return program + QStringLiteral(" is not installed (scripts/setup.sh --test)");
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

QImage quadrantPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Doubling avoids rounding the middle: at width 5, x = 2 gives 4 and stays left, while
            // x = 3 gives 6 and goes right.
            const int quadrant = (y * 2 >= height ? 2 : 0) + (x * 2 >= width ? 1 : 0);
            image.setPixelColor(x, y, kQuadrantColors[quadrant]);
        }
    }
    return image;
}

// Samples the middle of each quadrant, away from edges that lossy coding blurs: at width 80, x is
// 20 or 60.
Quadrants quadrantsOf(const QImage& image) {
    Quadrants quadrants;
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2 == 0 ? 1 : 3) * image.width() / 4;
        const int y = (q < 2 ? 1 : 3) * image.height() / 4;
        quadrants.colors[q] = image.pixelColor(x, y);
    }
    return quadrants;
}

// Gives expected colours the same form as measured ones, for largestDifference.
Quadrants quadrantsOf(const QColor (&colors)[4]) {
    Quadrants quadrants;
    for (int q = 0; q < 4; ++q)
        quadrants.colors[q] = colors[q];
    return quadrants;
}

// The worst of the twelve channel differences, so one bad channel is not averaged away.
int largestDifference(const Quadrants& a, const Quadrants& b) {
    int largest = 0;
    for (int q = 0; q < 4; ++q) {
        largest = std::max({largest, std::abs(a.colors[q].red() - b.colors[q].red()),
                            std::abs(a.colors[q].green() - b.colors[q].green()),
                            std::abs(a.colors[q].blue() - b.colors[q].blue())});
    }
    return largest;
}

namespace {

// The caller owns the profile and must close it.
cmsHPROFILE makeDisplayP3() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // The sRGB tone curve: a power of 2.4 with a straight start.
    const cmsFloat64Number parameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // Type 4 takes the power, a, b, c and the threshold d: from d on the result is (a * x + b) to
    // that power, below it c * x. An input of 0.02 lies below 0.04045 and gives 0.02 / 12.92,
    // about 0.0015.
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // One curve serves all three channels and is freed once; the profile keeps copies of its own.
    cmsFreeToneCurve(curve);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Display P3");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    return profile;
}

} // namespace

QByteArray displayP3Profile() {
    cmsHPROFILE profile = makeDisplayP3();
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; the second call fills the bytes.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QColor displayP3ToSrgb(const QColor& color) {
    cmsHPROFILE p3 = makeDisplayP3();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(p3, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const std::uint8_t in[3] = {std::uint8_t(color.red()), std::uint8_t(color.green()),
                                std::uint8_t(color.blue())};
    std::uint8_t out[3] = {};
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(p3);
    return QColor(out[0], out[1], out[2]);
}

// Returns no bytes when libheif has no HEVC encoder or encoding fails, so callers should check for
// an empty result.
QByteArray heifWithOrientation(const QImage& stored, int orientation) {
    const QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the two row lengths may differ: at width 5 a row has 15 bytes of
    // pixels, but QImage pads it to 16.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
        heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options* options = heif_encoding_options_alloc();
        // The pixels are encoded as stored; the orientation only tells a reader how to turn them.
        options->image_orientation = static_cast<heif_orientation>(orientation);
        if (heif_context_encode_image(context, image, encoder, options, nullptr).code ==
            heif_error_Ok) {
            // libheif hands the file over in calls to this function; `to` is the address of bytes,
            // passed to heif_context_write below.
            heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* to) {
                                   static_cast<QByteArray*>(to)->append(
                                       static_cast<const char*>(data), qsizetype(size));
                                   return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                               }};
            heif_context_write(context, &writer, &bytes);
        }
        heif_encoding_options_free(options);
        heif_encoder_release(encoder);
    }
    heif_image_release(image);
    heif_context_free(context);
    return bytes;
}

namespace {

// The length counts the data alone, while the checksum covers type and data. An empty IEND thus
// takes 12 bytes with length 0.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), bytes.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    bytes += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
        crc.data());
    return bytes + crc;
}

// Bytes 10 and 11 stay 0, the only compression and filter methods PNG defines. The signature's
// length is given because a char array would otherwise count its closing zero.
QByteArray header(int width, int height, int colorType, bool interlaced) {
    QByteArray data(13, '\0');
    qToBigEndian<quint32>(quint32(width), data.data());
    qToBigEndian<quint32>(quint32(height), data.data() + 4);
    data[8] = 8;
    data[9] = char(colorType);
    data[12] = interlaced ? 1 : 0;
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", data);
}

} // namespace

QByteArray pngBomb(int width, int height, bool interlaced) {
    // Each row is its filter byte and its black pixels; the deflated stream is built a row at
    // a time, so the test never holds the pixels either.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // One byte per pixel, as the header says 8-bit grey, plus the filter byte: width 1000 gives
    // 1001 zeros.
    const std::vector<Bytef> row(std::size_t(width) + 1, 0);
    QByteArray deflated;
    std::vector<Bytef> out(1 << 16);
    // An interlaced picture stores more (shorter) rows; as many zero bytes as a plain one is
    // close enough for a picture that never gets as far as its rows.
    for (int y = 0; y <= height; ++y) {
        // The extra pass after the last row brings no input and only finishes the stream.
        const bool last = y == height;
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A full output buffer may mean deflate holds more, so it is called again until some room
        // is left over.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            deflated.append(reinterpret_cast<const char*>(out.data()),
                            qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return header(width, height, 0, interlaced) + chunk("IDAT", deflated) +
           chunk("IEND", QByteArray());
}

// The chunks carry correct checksums, but the 0x5A filling is no zlib stream. The file has 57 +
// junk bytes, while 10000 by 10000 in RGB claims 300 million bytes of pixels.
QByteArray pngClaiming(int width, int height, int junk) {
    return header(width, height, 2, false) + chunk("IDAT", QByteArray(junk, '\x5A')) +
           chunk("IEND", QByteArray());
}

} // namespace mrl::test
