// Writes the seed corpus of a photo reader's fuzz target into the folder given, whose name
// (seeds/fuzz_png, seeds/fuzz_webp, seeds/fuzz_heif) says which: small pictures of each colour
// layout the reader meets, made by the real encoders.
#include <cstdio>
#include <string>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <libheif/heif.h>
#include <webp/encode.h>

namespace {

// The test picture in the layout asked for. Alpha falls from 255 at the left edge to 255 - 12 * 10
// = 135 at the right, so every colour stays visible; formats without alpha lose it in the
// conversion. At 13 pixels, an RGB888 row has 39 bytes of colour in a 40-byte line, so users must
// step by the line length and not by width * 3.
QImage picture(QImage::Format format) {
    QImage image(13, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 19, y * 36, (x * y * 3) & 0xFF, 255 - x * 10));
    }
    return image.convertToFormat(format);
}

// A short write counts as failure. The folder is not created here, so it must exist.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files are numbered in the order of the list, 0.png to 5.png; reordering the formats changes
// which layout each name holds.
bool pngSeeds(const QString& folder) {
    const QImage::Format formats[] = {QImage::Format_RGB888,     QImage::Format_ARGB32,
                                      QImage::Format_Grayscale8, QImage::Format_Indexed8,
                                      QImage::Format_RGBA64,     QImage::Format_Mono};
    int n = 0;
    for (const QImage::Format format : formats) {
        if (!picture(format).save(folder + QStringLiteral("/%1.png").arg(n++), "PNG"))
            return false;
    }
    return true;
}

bool webpSeeds(const QString& folder) {
    const QImage rgba = picture(QImage::Format_RGBA8888);
    const QImage rgb = picture(QImage::Format_RGB888);
    std::uint8_t* output = nullptr;
    // The encoder call is an argument of save, so it has already filled `output` when the body
    // runs. A size of zero means that encoding failed. The bytes are copied and written before the
    // buffer is freed, and each buffer is freed whether or not the write succeeds, so the next
    // encoder can reuse the pointer.
    const auto save = [&](const char* name, std::size_t size) {
        const bool written =
            size > 0 && write(folder + QLatin1Char('/') + QLatin1String(name),
                              QByteArray(reinterpret_cast<const char*>(output), qsizetype(size)));
        WebPFree(output);
        return written;
    };
    // The chain stops at the first failure, leaving the later files unwritten. Only the first two
    // take a quality, 80; the lossless call has none.
    return save("lossy.webp", WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                            int(rgb.bytesPerLine()), 80, &output)) &&
           save("alpha.webp", WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                             int(rgba.bytesPerLine()), 80, &output)) &&
           save("lossless.webp",
                WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(),
                                       int(rgba.bytesPerLine()), &output));
}

// Write callback for libheif: `to` is the pointer handed to heif_context_write, which must be a
// QByteArray. Appending lets the data come in one piece or several.
heif_error appendTo(heif_context*, const void* data, size_t size, void* to) {
    static_cast<QByteArray*>(to)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// Encodes the picture as HEVC into memory, then writes the file in one go. Encoding errors are not
// reported one by one: `bytes` stays empty if no encoder is found or the encoding fails, and that
// makes the result false without creating a file.
bool heifSeed(const QString& path, bool alpha, heif_orientation orientation) {
    const QImage image = picture(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int channels = alpha ? 4 : 3;
    heif_context* context = heif_context_alloc();
    heif_image* heifImage = nullptr;
    heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                      alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                      &heifImage);
    heif_image_add_plane(heifImage, heif_channel_interleaved, image.width(), image.height(), 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(heifImage, heif_channel_interleaved, &stride);
    // Copied row by row, because the plane's stride is libheif's choice and may differ from the
    // line length of the QImage.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width() * channels, plane + y * stride);
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
        heif_error_Ok) {
        // The allocated options carry the library's defaults; only the orientation is changed.
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = orientation;
        heif_writer writer{1, appendTo};
        if (heif_context_encode_image(context, heifImage, encoder, options, nullptr).code ==
            heif_error_Ok)
            heif_context_write(context, &writer, &bytes);
        heif_encoding_options_free(options);
        heif_encoder_release(encoder);
    }
    // Reached on success and failure alike, so the image and context are released on every path.
    heif_image_release(heifImage);
    heif_context_free(context);
    return !bytes.isEmpty() && write(path, bytes);
}

bool heifSeeds(const QString& folder) {
    // The third seed carries a quarter turn and a flip, so a reader that applies them shows the 13
    // x 7 picture as 7 x 13.
    return heifSeed(folder + QStringLiteral("/plain.heic"), false, heif_orientation_normal) &&
           heifSeed(folder + QStringLiteral("/alpha.heic"), true, heif_orientation_normal) &&
           heifSeed(folder + QStringLiteral("/turned.heic"), false,
                    heif_orientation_rotate_90_cw_then_flip_horizontally);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_photo_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool written = false;
    // Only the end of the path is compared, so a trailing slash matches no reader. `written` then
    // stays false, and the program ends with the same message and exit code 1 as after a failed
    // write.
    if (folder.endsWith(QLatin1String("fuzz_png")))
        written = pngSeeds(folder);
    else if (folder.endsWith(QLatin1String("fuzz_webp")))
        written = webpSeeds(folder);
    else if (folder.endsWith(QLatin1String("fuzz_heif")))
        written = heifSeeds(folder);
    if (!written)
        std::fprintf(stderr, "make_photo_seeds: could not write the seeds into %s\n", argv[1]);
    return written ? 0 : 1;
}
