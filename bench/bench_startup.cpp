// The viewer's start-up with a long album: from the start of the start-up sequence to the
// first page on screen, and on to the album size in the status line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include "demo_photos.h"
#include "platform/ProgramFile.h"
#include "skin/skin_art.h"
#include "viewer/main.h"

namespace {

constexpr int kAlbumPhotos = 10000;
constexpr int kDistinctPhotos = 8;
constexpr int kSubFolders = 20;

// An album of `kAlbumPhotos` one-megapixel photos in sub-folders of "pic", listed in mrl.lst
// with captions, one in ten in another letter case than on disk. The photos are hard links
// to a few generated files: each is a photo of its own to the program, and the album costs
// the disk a few megabytes.
struct StartupAlbum {
    QTemporaryDir folder;
    bool written = false;

    StartupAlbum() {
        const QString root = folder.path() + QLatin1Char('/');
        QString error;
        if (!folder.isValid() || !mrl::skingen::writeSkin(root + QStringLiteral("mrl"), &error))
            return;
        QStringList originals;
        for (int i = 0; i < kDistinctPhotos; ++i) {
            originals.append(root + QStringLiteral("original_%1.jpg").arg(i));
            mrl::photogen::writeLargeJpeg(originals.last(), 1152, 864, 1000 + i);
        }
        QByteArray list = "[Info]\r\nProgram=Marivell v2.1\r\n";
        for (int n = 0; n < kAlbumPhotos; ++n) {
            const QString sub = QStringLiteral("pic/%1").arg(n % kSubFolders);
            QDir().mkpath(root + sub);
            const QString photo = root + sub + QStringLiteral("/img_%1.jpg").arg(n);
            if (::link(QFile::encodeName(originals[n % kDistinctPhotos]).constData(),
                       QFile::encodeName(photo).constData()) != 0)
                return;
            const QByteArray number = QByteArray::number(n);
            const QByteArray folderNumber = QByteArray::number(n % kSubFolders);
            const QByteArray stored = n % 10 == 0
                                          ? "PIC\\" + folderNumber + "\\IMG_" + number + ".JPG"
                                          : folderNumber + "\\img_" + number + ".jpg";
            list += "[" + number + "]\r\nPath=" + stored + "\r\nText=\xD4\xEE\xF2\xEE " + number +
                    "\r\n";
        }
        QFile file(root + QStringLiteral("mrl.lst"));
        written = file.open(QIODevice::WriteOnly) && file.write(list) == list.size();
    }
};

const StartupAlbum& album() {
    static const StartupAlbum written;
    return written;
}

// The offscreen platform warns about window hints it cannot pass on; only the figures belong
// on the benchmark's output.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Runs the start-up sequence again and again on one viewer window, as after the album
// editor closes; `waitForSize` also waits until the status line shows the album's size.
void startup(benchmark::State& state, bool waitForSize) {
    if (!album().written) {
        state.SkipWithError("the album could not be written");
        return;
    }
    mrl::setProgramFilePathForTesting(album().folder.path() + QStringLiteral("/mrl.bin"));
    const QtMessageHandler previousHandler = qInstallMessageHandler(dropMessages);
    {
        TfrmMRL viewer;
        for (auto _ : state) {
            viewer.FormCreate();
            while (waitForSize && viewer.lblSizes->text().isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            state.PauseTiming();
            if (viewer.photoList().size() != kAlbumPhotos || viewer.quitRequested())
                state.SkipWithError("the album did not start");
            QThreadPool::globalInstance()->waitForDone(); // the count of this run ends here
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    qInstallMessageHandler(previousHandler);
    mrl::setProgramFilePathForTesting(QString());
}

void startup_10000(benchmark::State& state) {
    startup(state, false);
}
void startup_10000_size_shown(benchmark::State& state) {
    startup(state, true);
}

} // namespace

BENCHMARK(startup_10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(startup_10000_size_shown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
