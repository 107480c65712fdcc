// Reading bitmaps: a camera-sized 24-bit bitmap on the page (one row in seven) and in the
// full-screen view (shrunk while it is read), and a hostile 1 KB RLE8 file declaring 16384 x
// 16384 on the full-screen path, which may cost time in proportion to its declared pixels only.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "large_photos.h"
#include "services/picture/PictureLoader.h"

namespace {

// Overwrites whatever has this name; the "once" comes from callers that keep the returned path in
// a static. A short write throws too, so no benchmark runs on a truncated bitmap.
QString writeOnce(QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the benchmark's bitmaps");
    return path;
}

// Created on first use and deleted with its files at program exit, so the paths handed out below
// stay valid for every benchmark.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A 24-bit bitmap of 6000 x 4000 with a smooth picture in it, bottom-up as usual.
const QString& cameraBitmap() {
    static const QString path = [] {
        QImage picture(mrl::bench::kLargePhotoWidth, mrl::bench::kLargePhotoHeight,
                       QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* row = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                // The divisors keep each channel within a byte, so the gradients never wrap: 5999
                // / 24, 3999 / 16 and 9998 / 40 all give 249.
                row[x * 3] = uchar(x / 24);
                row[x * 3 + 1] = uchar(y / 16);
                row[x * 3 + 2] = uchar((x + y) / 40);
            }
        }
        const QString file = folder().filePath(QStringLiteral("camera.bmp"));
        if (!picture.save(file, "BMP"))
            throw std::runtime_error("cannot write the benchmark's bitmaps");
        return file;
    }();
    return path;
}

const QString& hostileRle8() {
    static const QString path = [] {
        QByteArray file(54, '\0');
        // Header fields are little-endian whatever the host's byte order is.
        const auto put = [&](int at, quint32 value) {
            qToLittleEndian<quint32>(value, file.data() + at);
        };
        file[0] = 'B';
        file[1] = 'M';
        put(14, 40);
        put(18, 16384);
        put(22, 16384);
        qToLittleEndian<quint16>(1, file.data() + 26);
        qToLittleEndian<quint16>(8, file.data() + 28);
        put(30, 1);
        put(46, 2);
        // Two palette entries of four bytes, black and white. The explicit length is needed
        // because the text contains zero bytes.
        file += QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8);
        // The pixel data starts after the palette, at 54 + 8 = 62, so this must run after the
        // palette is appended and before the runs are.
        put(10, quint32(file.size()));
        // Each group is a run of 255 pixels of colour 1 and an end of line. 240 groups fit, ending
        // at 62 + 960 = 1022 bytes, so only 240 of the 16384 declared rows have any data.
        while (file.size() + 4 <= 1024)
            file += QByteArray("\xFF\x01\0\0", 4);
        return writeOnce(folder(), "hostile.bmp", file);
    }();
    return path;
}

// Asks for rows 0, 7, 14 and so on, 572 of the camera bitmap's 4000, and adds one byte of each so
// that the result depends on the rows delivered.
class SamplingSink : public mrl::PictureRowSink {
public:
    bool begin(QSize) override { return true; }
    bool wantsRow(int y) const override { return y % 7 == 0; }
    void row(int, const std::uint8_t* rgb) override { sum_ += rgb[0]; }
    unsigned sum() const { return sum_; }

private:
    unsigned sum_ = 0;
};

void bitmap_page_rows_24mp(benchmark::State& state) {
    const QString& path = cameraBitmap();
    for (auto _ : state) {
        SamplingSink sink;
        mrl::streamPicture(path, sink);
        benchmark::DoNotOptimize(sink.sum());
    }
}

// Callers build `path` before the call, so creating the bitmap is not timed.
void showFullScreen(benchmark::State& state, const QString& path) {
    for (auto _ : state)
        benchmark::DoNotOptimize(mrl::loadPictureToShow(path, QSize(1920, 1080)).image.width());
}

void bitmap_full_screen_24mp(benchmark::State& state) {
    showFullScreen(state, cameraBitmap());
}

void bitmap_full_screen_rle8_1kb_declaring_16384_squared(benchmark::State& state) {
    showFullScreen(state, hostileRle8());
}

} // namespace

BENCHMARK(bitmap_page_rows_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bitmap_full_screen_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bitmap_full_screen_rle8_1kb_declaring_16384_squared)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
