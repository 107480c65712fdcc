// Composing a page of two 24-megapixel photos: its time, to set beside the decode floor, and
// the process's peak memory while it runs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "peak_memory.h"
#include "large_photos.h"
#include "phone_photos.h"
#include "services/page/PageComposer.h"
#include "skin/skin_art.h"

namespace {

constexpr QSize kPageSize(1920, 1040);

// An album folder with the default skin, made once.
const QString& albumWithSkin() {
    static QTemporaryDir folder;
    static const bool written = [] {
        QString error;
        return mrl::skingen::writeSkin(folder.path() + QStringLiteral("/mrl"), &error);
    }();
    static const QString path = folder.path() + QLatin1Char('/');
    (void)written;
    return path;
}

mrl::PageRequest pairRequest(const QStringList& photos = mrl::bench::largePhotoPair()) {
    mrl::PageRequest request;
    request.appDir = albumWithSkin();
    request.settingsFile = request.appDir + QStringLiteral("mrl.ini");
    request.size = kPageSize;
    request.leftPath = photos.value(0);
    request.rightPath = photos.value(1);
    return request;
}

void compose_pair_24mp(benchmark::State& state) {
    const mrl::PageRequest request = pairRequest();
    mrl::PageComposer composer; // kept between pages, as the viewer keeps it
    composer.compose(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(request));
}

// The same pair stored sideways with an EXIF orientation: turning it must cost nothing.
void compose_pair_24mp_oriented(benchmark::State& state) {
    const mrl::PageRequest request = pairRequest(mrl::bench::orientedPhotoPair());
    mrl::PageComposer composer;
    composer.compose(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(request));
}

// The same pair with a Display P3 profile: the colours of the pixels the page keeps are
// converted to sRGB.
void compose_pair_jpeg_p3_24mp(benchmark::State& state) {
    const mrl::PageRequest request = pairRequest(mrl::bench::displayP3PhotoPair());
    mrl::PageComposer composer;
    composer.compose(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(request));
}

// A phone's 12-megapixel pair, as JPEG and as HEIC: the same pictures.
void compose_pair_jpeg_12mp(benchmark::State& state) {
    const mrl::PageRequest request = pairRequest(mrl::bench::jpegPhotoPair12mp());
    mrl::PageComposer composer;
    composer.compose(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(request));
}

void compose_pair_heic_12mp(benchmark::State& state) {
    const mrl::PageRequest request = pairRequest(mrl::bench::heicPhotoPair12mp());
    mrl::PageComposer composer;
    composer.compose(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(request));
}

void compose_peak_rss_24mp(benchmark::State& state) {
    const mrl::PageRequest request = pairRequest();
    long peakKb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        // Writing 5 resets the peak to the current resident size (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        mrl::PageComposer composer;
        composer.compose(request);
        peakKb = std::max(peakKb, peakResidentKb());
    }
    state.counters["MB"] = static_cast<double>(peakKb) / 1024.0;
}

} // namespace

BENCHMARK(compose_pair_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(compose_pair_24mp_oriented)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(compose_pair_jpeg_p3_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(compose_pair_jpeg_12mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(compose_pair_heic_12mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(compose_peak_rss_24mp)->Iterations(1);
