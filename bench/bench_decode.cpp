// JPEG decoding of a page's two camera photos. The floor is libjpeg-turbo alone, reading
// scan lines into one row buffer as djpeg does with the settings the album uses; the
// loader's figures show what streaming adds to it, and what skipping unused rows saves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <QFile>

#include <jpeglib.h>

#include "large_photos.h"
#include "services/picture/PictureLoader.h"

namespace {

// The benchmark's own files are well formed: libjpeg's default error handling (message and
// exit) is enough here.
bool decodeWithLibjpeg(const QString& path, std::vector<JSAMPLE>& row) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr)
        return false;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 1;
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.quantize_colors = FALSE;
    jpeg_start_decompress(&info);
    row.resize(static_cast<size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

void decode_floor_pair_24mp(benchmark::State& state) {
    const QStringList& photos = mrl::bench::largePhotoPair();
    std::vector<JSAMPLE> row;
    row.reserve(mrl::bench::kLargePhotoWidth * 3);
    for (auto _ : state) {
        for (const QString& photo : photos) {
            if (!decodeWithLibjpeg(photo, row))
                state.SkipWithError("cannot open the large photos");
        }
        benchmark::DoNotOptimize(row.data());
    }
}

// Takes every row that `step` selects and adds up one byte per row, so nothing is left out.
class SamplingSink : public mrl::PictureRowSink {
public:
    explicit SamplingSink(int step) : step_(step) {}
    bool begin(QSize) override { return true; }
    bool wantsRow(int y) const override { return y % step_ == 0; }
    void row(int, const std::uint8_t* rgb) override { sum_ += rgb[0]; }
    unsigned sum() const { return sum_; }

private:
    int step_;
    unsigned sum_ = 0;
};

void streamPair(benchmark::State& state, int step) {
    const QStringList& photos = mrl::bench::largePhotoPair();
    for (auto _ : state) {
        for (const QString& photo : photos) {
            SamplingSink sink(step);
            mrl::streamPicture(photo, sink);
            benchmark::DoNotOptimize(sink.sum());
        }
    }
}

// Every row, as a full-size view needs them.
void decode_stream_pair_24mp(benchmark::State& state) {
    streamPair(state, 1);
}
// One row in seven: a 4000-row photo fitted into a page box about 570 rows high.
void decode_stream_pair_24mp_page_rows(benchmark::State& state) {
    streamPair(state, 7);
}

} // namespace

BENCHMARK(decode_floor_pair_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(decode_stream_pair_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(decode_stream_pair_24mp_page_rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
