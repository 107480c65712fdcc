// The editor's album load and the album save for long albums: the album list is parsed once
// and written once, so both grow linearly with the number of photos.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "services/album/AlbumItems.h"
#include "services/album/AlbumSave.h"

namespace {

// `count` one-byte photo files in twenty sub-folders of "pic", as editor items with captions.
QStringList makePhotos(const QString& appDir, int count) {
    QStringList items;
    for (int n = 0; n < 20; ++n)
        QDir().mkpath(appDir + QStringLiteral("pic/%1").arg(n));
    for (int n = 0; n < count; ++n) {
        const QString path = appDir + QStringLiteral("pic/%1/img_%2.jpg").arg(n % 20).arg(n);
        QFile photo(path);
        photo.open(QIODevice::WriteOnly);
        photo.write("x");
        items.append(mrl::MakeItem(path, QStringLiteral("Фото %1 | подпись").arg(n)));
    }
    return items;
}

void save(benchmark::State& state, int count) {
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    const QStringList items = makePhotos(appDir, count);
    for (auto _ : state)
        mrl::saveAlbum(appDir, items);
}

void load(benchmark::State& state, int count) {
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    mrl::saveAlbum(appDir, makePhotos(appDir, count));
    for (auto _ : state) {
        const QStringList items = mrl::loadAlbumItems(appDir);
        if (items.size() != count)
            state.SkipWithError("not every photo was loaded");
        benchmark::DoNotOptimize(items);
    }
}

void save_1000(benchmark::State& state) {
    save(state, 1000);
}
void save_10000(benchmark::State& state) {
    save(state, 10000);
}
void editor_load_1000(benchmark::State& state) {
    load(state, 1000);
}
void editor_load_10000(benchmark::State& state) {
    load(state, 10000);
}

} // namespace

BENCHMARK(save_1000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(save_10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(editor_load_1000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editor_load_10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
