/*
 * Compresses an image into a JPEG in memory, bridging libjpeg's C error handling and C++
 * exceptions. encodePageJpeg prepares 32-bit pixels, a one-row buffer and a Compressor; compress
 * then feeds the rows to libjpeg. A fatal error jumps from onFatalError back into compress, which
 * returns false, and encodePageJpeg throws AppError with the saved text.
 */
#include "services/webbook/JpegPageWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "platform/AppError.h"

namespace mrl {
namespace {

// The member errors must stay first: libjpeg holds only a pointer to it, which onFatalError casts
// back to the whole struct.
struct ErrorState {
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onFatalError(j_common_ptr common) {
    auto* state = reinterpret_cast<ErrorState*>(common->err);
    (*common->err->format_message)(common, state->message);
    std::longjmp(state->jump, 1);
}

// Owns what libjpeg allocates, on every path.
struct Compressor {
    jpeg_compress_struct info{};
    ErrorState state{};
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

// Runs the whole compression; false when libjpeg failed (the message is in the state). Holds
// nothing with a destructor, since a failure leaves it by longjmp.
bool compress(Compressor& c, const QImage& page, ChromaDetail chroma, int quality,
              std::uint8_t* row) {
    // Returns 0 at first and 1 when onFatalError jumps back. It must come before the first libjpeg
    // call, or the jump would have no target.
    if (setjmp(c.state.jump) != 0)
        return false;
    jpeg_create_compress(&c.info);
    jpeg_mem_dest(&c.info, &c.buffer, &c.bytes);
    c.info.image_width = static_cast<JDIMENSION>(page.width());
    c.info.image_height = static_cast<JDIMENSION>(page.height());
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    // Needs in_color_space already set and picks its own sampling factors, so those below must
    // follow it.
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    // Factors are relative: 2 for brightness against 1 for colour leaves one colour sample per 2 x
    // 2 pixels.
    const int lumaFactor = chroma == ChromaDetail::Full ? 1 : 2;
    c.info.comp_info[0].h_samp_factor = lumaFactor;
    c.info.comp_info[0].v_samp_factor = lumaFactor;
    for (int i = 1; i < c.info.num_components; ++i) {
        c.info.comp_info[i].h_samp_factor = 1;
        c.info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        const auto* source = reinterpret_cast<const QRgb*>(
            page.constScanLine(static_cast<int>(c.info.next_scanline)));
        for (int x = 0; x < page.width(); ++x) {
            row[3 * x] = static_cast<std::uint8_t>(qRed(source[x]));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(source[x]));
            row[3 * x + 2] = static_cast<std::uint8_t>(qBlue(source[x]));
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c.info, rows, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

QByteArray encodePageJpeg(const QImage& page, ChromaDetail chroma, int quality) {
    const QImage rgb =
        page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32
            ? page
            : page.convertToFormat(QImage::Format_RGB32);
    // Lives here, not in compress, where a longjmp would skip its destructor.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rgb.width()) * 3);
    Compressor c;
    c.info.err = jpeg_std_error(&c.state.errors);
    c.state.errors.error_exit = onFatalError;
    if (rgb.isNull() || !compress(c, rgb, chroma, quality, row.data()))
        throw AppError(QStringLiteral("Не удалось сжать страницу веб-альбома в JPEG: %1")
                           .arg(QString::fromLocal8Bit(c.state.message)));
    // Copies the bytes, since c frees its buffer on return.
    return QByteArray(reinterpret_cast<const char*>(c.buffer), static_cast<qsizetype>(c.bytes));
}

} // namespace mrl
