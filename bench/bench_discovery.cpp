// Album discovery from a long album list: the file is parsed once, so the time grows
// linearly with the number of photos.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ProgramFile.h"
#include "services/album/AlbumList.h"
#include "services/sysdocs/SysDocs.h"

namespace {

// An album folder of `count` small photo files in a few sub-folders, listed in mrl.lst
// with captions, partly in another letter case than on disk.
void makeAlbum(const QString& folder, int count) {
    QByteArray list = "[Info]\r\nProgram=Marivell v2.1\r\n";
    for (int n = 0; n < count; ++n) {
        const QString sub = QStringLiteral("pic/%1").arg(n % 20);
        QDir().mkpath(folder + QLatin1Char('/') + sub);
        QFile photo(folder + QStringLiteral("/%1/img_%2.jpg").arg(sub).arg(n));
        photo.open(QIODevice::WriteOnly);
        photo.write("x");
        const QByteArray stored =
            n % 10 == 0 ? QByteArray("PIC\\") + QByteArray::number(n % 20) + "\\IMG_" +
                              QByteArray::number(n) + ".JPG"
                        : QByteArray::number(n % 20) + "\\img_" + QByteArray::number(n) + ".jpg";
        list += "[" + QByteArray::number(n) + "]\r\nPath=" + stored + "\r\nText=\xD4\xEE\xF2\xEE " +
                QByteArray::number(n) + "\r\n";
    }
    QFile file(folder + QStringLiteral("/mrl.lst"));
    file.open(QIODevice::WriteOnly);
    file.write(list);
}

void discover(benchmark::State& state, int count) {
    QTemporaryDir dir;
    makeAlbum(dir.path(), count);
    mrl::setProgramFilePathForTesting(dir.path() + QStringLiteral("/mrl.bin"));
    const QString appDir = SysDocs::AppDir();
    for (auto _ : state) {
        const auto entries = mrl::readAlbumList(appDir, false);
        if (entries.size() != count)
            state.SkipWithError("not every photo was found");
        benchmark::DoNotOptimize(entries);
    }
    mrl::setProgramFilePathForTesting(QString());
}

void discover_1000(benchmark::State& state) {
    discover(state, 1000);
}
void discover_10000(benchmark::State& state) {
    discover(state, 10000);
}

} // namespace

BENCHMARK(discover_1000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(discover_10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
