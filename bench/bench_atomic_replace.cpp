// Replacing one thumbnail-sized file without a sync to disk, alone in its folder and among
// 1000 others, and the part of it that looks for temporaries of killed writers.
#include <fcntl.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/AtomicReplace.h"
#include "platform/FileDescriptor.h"

namespace {

constexpr int kThumbnailBytes = 2814; // a 30 x 30 bitmap and its stamp

// Fills the folder with empty files 0.bmp, 1.bmp and so on, then times only the writes. None of
// them is called a.bmp, so the first pass creates that file and every later pass replaces it,
// leaving the folder's file count steady.
void replaceAmong(benchmark::State& state, int others) {
    QTemporaryDir dir;
    for (int n = 0; n < others; ++n) {
        QFile file(dir.path() + QStringLiteral("/%1.bmp").arg(n));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot fill the folder");
    }
    // Opened once before the loop, so the lookup of the folder's path stays out of the measured
    // time.
    const mrl::FileDescriptor folder(
        ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray bytes(kThumbnailBytes, 'x');
    mrl::AtomicReplaceOptions options;
    options.newFileMode = 0600;
    options.syncToDisk = false;
    for (auto _ : state) {
        if (mrl::replaceFileIn(folder.get(), "a.bmp", bytes, options) != 0)
            state.SkipWithError("the write failed");
    }
}

void replace_thumbnail_alone(benchmark::State& state) {
    replaceAmong(state, 0);
}
void replace_thumbnail_among_1000(benchmark::State& state) {
    replaceAmong(state, 1000);
}

// Nothing is added to the folder between passes, so each one looks through the same 1000 names.
// Set beside replace_thumbnail_among_1000, this shows how much of a replacement the search can
// account for.
void stale_scan_among_1000(benchmark::State& state) {
    QTemporaryDir dir;
    for (int n = 0; n < 1000; ++n) {
        QFile file(dir.path() + QStringLiteral("/%1.bmp").arg(n));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot fill the folder");
    }
    const mrl::FileDescriptor folder(
        ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (auto _ : state)
        mrl::removeStaleTemporaries(folder.get());
}

} // namespace

// With a minimum time instead of a fixed count, the library repeats these short operations until
// the average settles.
BENCHMARK(replace_thumbnail_alone)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(replace_thumbnail_among_1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(stale_scan_among_1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
