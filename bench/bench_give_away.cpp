// Giving an album away: an album of 500 photos of 5 MB written to a folder on the same disk
// (with its flush and read-back), the same files copied by `cp -r` and `sync` for comparison,
// and 500 such photos brought into an album's photo folder.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "services/album/AlbumWriter.h"
#include "services/album/PhotoImport.h"

namespace {

// One album is 500 x 5,242,880 bytes, about 2.6 GB, and the disk must hold a second copy of it
// while a benchmark runs.
constexpr int kPhotos = 500;
constexpr qint64 kPhotoBytes = 5 * 1024 * 1024;

// A readable JPEG padded to 5 MB, different in each photo so that none is taken for another.
QByteArray photoBytes(int n) {
    QImage image(64, 48, QImage::Format_RGB32);
    // Red repeats after 256 photos and green then steps up: photo 255 is (255, 0, 90), photo 256
    // is (0, 40, 90).
    image.fill(QColor(n % 256, (n / 256) * 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // The number follows the end of the JPEG data, where decoders ignore it, and keeps the bytes
    // distinct even if two close colours compress alike.
    bytes.append(QByteArray::number(n));
    // Pads to exactly kPhotoBytes, which writePhotos checks; the small picture has to compress to
    // less than that.
    bytes.append(QByteArray(kPhotoBytes - bytes.size(), '\0'));
    return bytes;
}

// Photos 0.jpg .. 499.jpg in `folder`; false when the disk refuses them.
bool writePhotos(const QString& folder) {
    // The result is not checked here because a missing folder makes the first open below fail.
    QDir().mkpath(folder);
    for (int n = 0; n < kPhotos; ++n) {
        QFile file(folder + QStringLiteral("/%1.jpg").arg(n));
        if (!file.open(QIODevice::WriteOnly) || file.write(photoBytes(n)) != kPhotoBytes)
            return false;
    }
    return true;
}

void write_album_500_photos_ms(benchmark::State& state) {
    // Under the current directory, not the system's temporary folder, so that source and target
    // share one disk.
    QTemporaryDir album(QDir::currentPath() + QStringLiteral("/bench-album-XXXXXX"));
    if (!writePhotos(album.path() + QStringLiteral("/pic")))
        return state.SkipWithError("cannot write the photos");
    QStringList photos;
    for (int n = 0; n < kPhotos; ++n)
        photos.append(album.path() + QStringLiteral("/pic/%1.jpg").arg(n));
    const QString source = album.path() + QLatin1Char('/');
    // Listed before the loop, so only the writing is measured.
    const QList<mrl::AlbumFile> files = mrl::albumFilesToWrite(source, photos);
    for (auto _ : state) {
        QTemporaryDir target(QDir::currentPath() + QStringLiteral("/bench-stick-XXXXXX"));
        const mrl::WriteOutcome outcome = mrl::writeAlbumFiles(
            files, source, target.path() + QLatin1Char('/'), [](qint64) { return true; });
        if (!outcome.failure.isEmpty())
            state.SkipWithError(outcome.failure.toStdString().c_str());
        // Deleting the copy is left out of the time. Without the explicit remove, the destructor
        // would do it after the clock had resumed.
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
}

void write_album_500_photos_cp_ms(benchmark::State& state) {
    QTemporaryDir album(QDir::currentPath() + QStringLiteral("/bench-album-XXXXXX"));
    if (!writePhotos(album.path() + QStringLiteral("/pic")))
        return state.SkipWithError("cannot write the photos");
    for (auto _ : state) {
        QTemporaryDir target(QDir::currentPath() + QStringLiteral("/bench-stick-XXXXXX"));
        // `sync` runs only if `cp` succeeded, and its wait is timed so that the copy, like the
        // album writer, pays for reaching the disk.
        if (QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), album.path() + QStringLiteral("/pic"),
                               target.path()}) != 0 ||
            QProcess::execute(QStringLiteral("sync"), {}) != 0)
            state.SkipWithError("cp or sync failed");
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
}

void import_500_photos_ms(benchmark::State& state) {
    QTemporaryDir elsewhere(QDir::currentPath() + QStringLiteral("/bench-photos-XXXXXX"));
    if (!writePhotos(elsewhere.path() + QStringLiteral("/trip")))
        return state.SkipWithError("cannot write the photos");
    for (auto _ : state) {
        // A new album for each pass, so no photo is already there when the import starts.
        QTemporaryDir album(QDir::currentPath() + QStringLiteral("/bench-album-XXXXXX"));
        const QString pic = album.path() + QStringLiteral("/pic");
        // Finding the photos in the source folder is part of the measured time, unlike the file
        // list in write_album_500_photos_ms.
        const mrl::ImportOutcome outcome = mrl::importPhotos(
            mrl::photosToImport({elsewhere.path() + QStringLiteral("/trip")}, pic), pic,
            [](int) { return true; });
        // The count is checked as well, so an import that left photos out cannot pass as a fast
        // one.
        if (!outcome.failure.isEmpty() || outcome.photos.size() != kPhotos)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        album.remove();
        state.ResumeTiming();
    }
}

} // namespace

// Real time counts the waiting for the disk, which uses no processor time here. One iteration is
// enough, as each writes the whole album.
BENCHMARK(write_album_500_photos_ms)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// Real time matters here also because the work is done in child processes.
BENCHMARK(write_album_500_photos_cp_ms)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(import_500_photos_ms)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
