// JPEG output through libjpeg's C API: whole pictures, and large pictures enlarged while they
// are encoded, so a 24-megapixel file never exists in memory as pixels.
#include "demo_photos.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <QFile>

#include <jpeglib.h>

#include "photogen/finish.h"

namespace mrl::photogen {
namespace {

// Encodes JPEG files row by row, so just one output row is buffered here. writeJpeg and
// writeLargeJpeg hand writeRows a row filler with its context; writeRows owns the file and the
// buffer and turns failures into exceptions, while encodeRows drives libjpeg. One filler copies
// rows of a finished image, the other interpolates them from a smaller painting and adds grain.
// Fatal libjpeg errors jump back into encodeRows, which reports them as false plus a message.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onFatalError(j_common_ptr cinfo) {
    // The cast works because pub is the first member of ErrorManager, so both share one address.
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    // libjpeg requires that error_exit does not return to it.
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr, int) {} // the generator prints nothing

using RowFiller = void (*)(const void* context, int y, unsigned char* row);

// Kept free of objects with destructors, since a libjpeg error returns here by longjmp.
bool encodeRows(std::FILE* file, int width, int height, int quality, RowFiller fill,
                const void* context, unsigned char* row, char* message) {
    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onFatalError;
    errors.pub.emit_message = onMessage;
    // Set before jpeg_create_compress, since that call can already raise an error. cinfo starts
    // zeroed, so destroying it at that stage finds no memory manager and frees nothing.
    if (setjmp(errors.jump)) {
        std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that field has to be filled in first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(context, static_cast<int>(cinfo.next_scanline), row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void writeRows(const QString& path, int width, int height, int quality, RowFiller fill,
               const void* context) {
    const QByteArray name = QFile::encodeName(path);
    std::FILE* file = std::fopen(name.constData(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 std::strerror(errno));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    char message[JMSG_LENGTH_MAX] = {};
    const bool encoded =
        encodeRows(file, width, height, quality, fill, context, row.data(), message);
    // Closing flushes buffered data, so a full disk may show up only here; a failed close
    // therefore counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        QFile::remove(path);
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 (encoded ? std::strerror(errno) : message));
    }
}

void copyImageRow(const void* context, int y, unsigned char* row) {
    const auto* image = static_cast<const QImage*>(context);
    // Copies width * 3 bytes rather than the whole scan line, because QImage pads its lines to a
    // multiple of four bytes.
    std::memcpy(row, image->constScanLine(y), static_cast<size_t>(image->width()) * 3);
}

// Bilinear enlargement of a painted picture, with per-pixel grain added at the final size.
struct Enlarger {
    QImage base; // Format_RGB888
    int width;
    int height;
    quint32 seed;
    std::vector<int> left;   // per output column: left source column
    std::vector<int> weight; // and the right neighbour's weight, 0..256

    // The column positions are the same for every row, so they are worked out once here and
    // enlargeRow just looks them up.
    Enlarger(QImage picture, int w, int h, quint32 s)
        : base(std::move(picture)), width(w), height(h), seed(s), left(static_cast<size_t>(w)),
          weight(static_cast<size_t>(w)) {
        for (int x = 0; x < width; ++x) {
            // The half-pixel shifts line up pixel centres. Enlarging 2 columns to 4 gives -0.25,
            // 0.25, 0.75 and 1.25; the first is clamped to 0, and the weights become 0, 64, 192
            // and 64.
            const float fx = std::max(0.0f, (x + 0.5f) * base.width() / width - 0.5f);
            left[static_cast<size_t>(x)] = std::min(static_cast<int>(fx), base.width() - 1);
            weight[static_cast<size_t>(x)] = static_cast<int>((fx - static_cast<int>(fx)) * 256.0f);
        }
    }
};

void enlargeRow(const void* context, int y, unsigned char* row) {
    const auto* e = static_cast<const Enlarger*>(context);
    const float fy = std::max(0.0f, (y + 0.5f) * e->base.height() / e->height - 0.5f);
    const int top = std::min(static_cast<int>(fy), e->base.height() - 1);
    // On the last source row bottom equals top, so nothing is read past the image; x1 does the
    // same for the last column.
    const int bottom = std::min(top + 1, e->base.height() - 1);
    const int wy = static_cast<int>((fy - static_cast<int>(fy)) * 256.0f);
    const uchar* r0 = e->base.constScanLine(top);
    const uchar* r1 = e->base.constScanLine(bottom);
    const int lastColumn = e->base.width() - 1;
    for (int x = 0; x < e->width; ++x) {
        const int x0 = e->left[static_cast<size_t>(x)];
        const int x1 = std::min(x0 + 1, lastColumn);
        const int wx = e->weight[static_cast<size_t>(x)];
        // One value of -7 to 7 serves all three channels, so the grain is grey.
        const int grain = static_cast<int>(grainAt(x, y, e->seed) * 7.0f);
        for (int c = 0; c < 3; ++c) {
            const int a = r0[x0 * 3 + c] * (256 - wx) + r0[x1 * 3 + c] * wx;
            const int b = r1[x0 * 3 + c] * (256 - wx) + r1[x1 * 3 + c] * wx;
            // The weights of each pair add up to 256, so two passes scale by 65536 and the shift
            // by 16 undoes that. Even 255 * 65536 fits in an int.
            const int v = ((a * (256 - wy) + b * wy) >> 16) + grain;
            row[x * 3 + c] = static_cast<unsigned char>(std::clamp(v, 0, 255));
        }
    }
}

} // namespace

void writeJpeg(const QImage& image, const QString& path, int quality) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    writeRows(path, rgb.width(), rgb.height(), quality, copyImageRow, &rgb);
}

void writeLargeJpeg(const QString& path, int width, int height, quint32 seed) {
    // Painting costs about as much per pixel as encoding does many times over; a picture of
    // at most 1200 pixels a side keeps the whole job to a second or two.
    constexpr int kPaintedSide = 1200;
    // A 6000 x 4000 picture gives 0.2 and is painted at 1200 x 800; one already within the limit
    // keeps its size.
    const double shrink =
        std::min(1.0, static_cast<double>(kPaintedSide) / std::max(width, height));
    const int baseWidth = std::max(2, static_cast<int>(width * shrink + 0.5));
    const int baseHeight = std::max(2, static_cast<int>(height * shrink + 0.5));
    // The seed picks the scene as well as its details and grain, so one seed and size repeat the
    // same picture.
    const int kind = static_cast<int>(seed % kPhotoKindCount);
    const Enlarger enlarger(
        makePhoto(kind, baseWidth, baseHeight, seed).convertToFormat(QImage::Format_RGB888), width,
        height, seed);
    writeRows(path, width, height, 90, enlargeRow, &enlarger);
}

} // namespace mrl::photogen
