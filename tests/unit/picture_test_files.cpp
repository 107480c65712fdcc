// Test pictures written with libjpeg directly, for the kinds Qt's writer cannot make.
#include "picture_test_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QRandomGenerator>
#include <QtEndian>

#include <jpeglib.h>

#include "demo_photos.h"

namespace mrl::test {
namespace {

bool isCmyk(JpegKind kind) {
    return kind == JpegKind::CmykAdobe || kind == JpegKind::YcckAdobe ||
           kind == JpegKind::CmykPlain;
}

// Ink amounts of a plain split (0 = no ink); Adobe's files store 255 minus each.
void toCmyk(QRgb pixel, bool inverted, unsigned char* out) {
    // Black is taken out as the part missing from the brightest channel, and the other inks are
    // scaled to what remains. For (200, 100, 50), k is 55 and rest is 200, which gives inks 0,
    // 127, 191, 55, or 255, 128, 64, 200 when inverted.
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int k = 255 - std::max({r, g, b});
    const int rest = 255 - k;
    // Pure black leaves rest at 0, so the test avoids a division by zero and the pixel becomes
    // black ink alone.
    const int inks[4] = {rest ? (rest - r) * 255 / rest : 0, rest ? (rest - g) * 255 / rest : 0,
                         rest ? (rest - b) * 255 / rest : 0, k};
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<unsigned char>(inverted ? 255 - inks[c] : inks[c]);
}

// Packs one line at 1, 3 or 4 bytes a pixel, which must agree with the input_components encodeJpeg
// sets. The image has to be in a 32-bit RGB format, since its lines are read as QRgb, and row
// needs room for 4 bytes a pixel in the CMYK kinds.
void fillRow(const QImage& image, int y, JpegKind kind, unsigned char* row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        if (kind == JpegKind::Greyscale)
            row[x] = static_cast<unsigned char>(qGray(pixels[x]));
        else if (isCmyk(kind))
            toCmyk(pixels[x], kind != JpegKind::CmykPlain, row + x * 4);
        else {
            row[x * 3] = static_cast<unsigned char>(qRed(pixels[x]));
            row[x * 3 + 1] = static_cast<unsigned char>(qGreen(pixels[x]));
            row[x * 3 + 2] = static_cast<unsigned char>(qBlue(pixels[x]));
        }
    }
}

// Sets the luma factors alone. The chroma components keep the 1x1 of libjpeg's defaults, so luma
// 2x1 means chroma at half width (4:2:2), and 1x2 means chroma at half height (4:4:0).
void setSampling(jpeg_compress_struct& info, int horizontal, int vertical) {
    info.comp_info[0].h_samp_factor = horizontal;
    info.comp_info[0].v_samp_factor = vertical;
}

// Must run after jpeg_set_defaults, which would overwrite these settings, and before
// jpeg_start_compress. Kinds without a case here keep the defaults, which for colour is luma 2x2,
// that is 4:2:0.
void configure(jpeg_compress_struct& info, JpegKind kind) {
    switch (kind) {
    case JpegKind::Restarts420:
        // Counted in MCUs: at 4:2:0 one covers 16x16 pixels, so a marker follows each 80 pixels'
        // width of blocks.
        info.restart_interval = 5;
        break;
    case JpegKind::Baseline422:
        setSampling(info, 2, 1);
        break;
    case JpegKind::Baseline440:
        setSampling(info, 1, 2);
        break;
    case JpegKind::Baseline444:
    case JpegKind::Progressive444:
        setSampling(info, 1, 1);
        break;
    case JpegKind::CmykAdobe:
        jpeg_set_colorspace(&info, JCS_CMYK);
        break;
    case JpegKind::YcckAdobe:
        // The rows still go in as CMYK; libjpeg does the transform to YCCK itself.
        jpeg_set_colorspace(&info, JCS_YCCK);
        break;
    case JpegKind::CmykPlain:
        jpeg_set_colorspace(&info, JCS_CMYK);
        // Has to follow jpeg_set_colorspace, which turns the Adobe marker on for CMYK.
        info.write_Adobe_marker = FALSE;
        break;
    default:
        break;
    }
    // Comes last because the scan script is built from the component count and colour space chosen
    // by then.
    if (kind == JpegKind::Progressive420 || kind == JpegKind::Progressive444)
        jpeg_simple_progression(&info);
}

} // namespace

const char* jpegKindName(JpegKind kind) {
    switch (kind) {
    case JpegKind::Baseline420:
        return "4:2:0";
    case JpegKind::Restarts420:
        return "4:2:0 with restarts";
    case JpegKind::Baseline422:
        return "4:2:2";
    case JpegKind::Baseline440:
        return "4:4:0";
    case JpegKind::Baseline444:
        return "4:4:4";
    case JpegKind::Greyscale:
        return "greyscale";
    case JpegKind::Progressive420:
        return "progressive 4:2:0";
    case JpegKind::Progressive444:
        return "progressive 4:4:4";
    case JpegKind::CmykAdobe:
        return "CMYK (Adobe)";
    case JpegKind::YcckAdobe:
        return "YCCK (Adobe)";
    case JpegKind::CmykPlain:
        return "CMYK (plain)";
    }
    // Reached just for a value outside the enum. The switch has no default, so compilers that warn
    // about unhandled enum values can point out a new kind.
    return "?";
}

QByteArray encodeJpeg(const QImage& source, JpegKind kind, int quality) {
    // fillRow reads the lines as QRgb, so whatever format the source has is converted first.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors); // a test picture that cannot be written ends the run
    jpeg_create_compress(&info);
    // A null buffer with size 0 makes jpeg_mem_dest allocate and grow the memory itself. Both
    // variables are final only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    // The component count and input colour space must be set before jpeg_set_defaults, which
    // derives the file's own colour space from the latter.
    info.input_components = kind == JpegKind::Greyscale ? 1 : isCmyk(kind) ? 4 : 3;
    info.in_color_space = kind == JpegKind::Greyscale ? JCS_GRAYSCALE
                          : isCmyk(kind)              ? JCS_CMYK
                                                      : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    configure(info, kind);
    jpeg_start_compress(&info, TRUE);
    // Four bytes a pixel is the widest layout; the other kinds use just the front of the row.
    std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 4);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        fillRow(image, static_cast<int>(info.next_scanline), kind, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // QByteArray copies the bytes, so libjpeg's malloc'ed buffer can be freed afterwards;
    // jpeg_destroy_compress does not free it.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

// Patches the size in a real 16x16 file, leaving its compressed data as it was. The kind must be a
// baseline one, since a progressive file's frame header starts with FF C2 instead. The fields hold
// 16 bits, so sizes up to 65535 fit.
QByteArray jpegClaiming(int width, int height) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    QByteArray bytes = encodeJpeg(small, JpegKind::Baseline420);
    // Frame header: FF C0, length (2), precision (1), height (2), width (2).
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    qToBigEndian<quint16>(static_cast<quint16>(height), bytes.data() + frame + 5);
    qToBigEndian<quint16>(static_cast<quint16>(width), bytes.data() + frame + 7);
    return bytes;
}

QByteArray bitmapHeaderClaiming(int width, int height) {
    QByteArray bytes(54, '\0');
    char* p = bytes.data();
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const quint32 rowBytes = (static_cast<quint32>(width) * 3 + 3) & ~3u;
    p[0] = 'B';
    p[1] = 'M';
    // The file size counts the pixels that are claimed but absent: 5x2 declares 54 + 32 = 86
    // bytes, while 54 are returned.
    qToLittleEndian<quint32>(54 + rowBytes * static_cast<quint32>(height), p + 2);
    qToLittleEndian<quint32>(54, p + 10); // pixel data offset
    qToLittleEndian<quint32>(40, p + 14); // BITMAPINFOHEADER
    qToLittleEndian<qint32>(width, p + 18);
    // A positive height means rows stored bottom-up. The header fields not written here stay 0,
    // which for compression means uncompressed.
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);  // planes
    qToLittleEndian<quint16>(24, p + 28); // bits per pixel
    return bytes;
}

QImage detailedPicture(int width, int height, quint32 seed) {
    QImage image = photogen::makePhoto(photogen::kMeadowHills, width, height, seed);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise runs from -32 to 31 and is drawn in a fixed pixel order from the seed, so
            // equal arguments repeat the same noise.
            const int noise = static_cast<int>(random.bounded(64)) - 32;
            const QRgb p = pixels[x];
            // Red and blue move in opposite directions and green stays, so the noise changes
            // colour and not just brightness: with noise 20, (100, 100, 100) becomes (120, 100,
            // 80).
            pixels[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), qGreen(p),
                             std::clamp(qBlue(p) - noise, 0, 255));
        }
    }
    return image;
}

} // namespace mrl::test
