// Making thumbnail files for 200 camera photos from a cold cache, beside the same work done by
// libvips' vipsthumbnail, which also shrinks JPEGs while decoding them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "services/picture/Thumbnail.h"
#include "demo_photos.h"

namespace {

constexpr int kPhotoCount = 200;
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

// 200 different 12-megapixel photos, written once per run.
const QStringList& photos() {
    static QTemporaryDir folder;
    static const QStringList paths = [] {
        QStringList made;
        for (int i = 0; i < kPhotoCount; ++i) {
            const QString path =
                folder.filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            mrl::photogen::writeLargeJpeg(path, kPhotoWidth, kPhotoHeight,
                                          static_cast<quint32>(1000 + i));
            made.append(path);
        }
        return made;
    }();
    return paths;
}

void setRate(benchmark::State& state) {
    state.counters["photos/s"] =
        benchmark::Counter(kPhotoCount, benchmark::Counter::kIsIterationInvariantRate);
}

void thumbs_200_12mp(benchmark::State& state) {
    const QStringList& paths = photos();
    QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString cache = mrl::thumbnailCacheFolder();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(cache).removeRecursively();
        state.ResumeTiming();
        for (const QString& path : paths) {
            if (mrl::obtainThumbnail(path).state != mrl::ThumbnailState::Ready)
                state.SkipWithError("a thumbnail could not be made");
        }
    }
    setRate(state);
}

void thumbs_200_12mp_vips(benchmark::State& state) {
    const QStringList& paths = photos();
    QTemporaryDir out;
    // "!" stretches to the exact size, as our thumbnails are.
    QStringList arguments{QStringLiteral("--size"), QStringLiteral("30x30!"), QStringLiteral("-o"),
                          out.path() + QStringLiteral("/%s.bmp")};
    arguments += paths;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("vipsthumbnail"), arguments) != 0)
            state.SkipWithError("vipsthumbnail failed or is not installed (libvips-tools)");
    }
    setRate(state);
}

} // namespace

// Real time: vipsthumbnail works in a child process, whose CPU time is not ours.
BENCHMARK(thumbs_200_12mp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(thumbs_200_12mp_vips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
