// Page turns in the viewer window through an album of 24-megapixel photos: a turn right after
// the one before ("cold"), a turn after the user has looked at the page for a moment
// ("prefetched"), and the process's peak memory while pages are prepared in the background.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "peak_memory.h"
#include "large_photos.h"
#include "platform/ProgramFile.h"
#include "skin/skin_art.h"
#include "viewer/main.h"

namespace {

// Two pages of two photos each: hard links to the two large photos, so the album costs no
// extra disk and each path is a photo of its own to the program.
struct LargeAlbum {
    QTemporaryDir folder;
    bool written = false;

    LargeAlbum() {
        const QString root = folder.path() + QLatin1Char('/');
        QString error;
        if (!folder.isValid() || !mrl::skingen::writeSkin(root + QStringLiteral("mrl"), &error) ||
            !QDir().mkpath(root + QStringLiteral("pic")))
            return;
        const QStringList& photos = mrl::bench::largePhotoPair();
        for (int n = 0; n < 4; ++n) {
            const QString path = root + QStringLiteral("pic/photo_%1.jpg").arg(n);
            const QString original = photos.value(n % 2);
            if (::link(QFile::encodeName(original).constData(),
                       QFile::encodeName(path).constData()) != 0 &&
                !QFile::copy(original, path))
                return;
        }
        written = true;
    }
};

const LargeAlbum& album() {
    static const LargeAlbum written;
    return written;
}

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The viewer on the large album, for the length of one benchmark.
class ViewerOnLargeAlbum {
public:
    ViewerOnLargeAlbum() : previousHandler_(qInstallMessageHandler(dropMessages)) {
        mrl::setProgramFilePathForTesting(album().folder.path() + QStringLiteral("/mrl.bin"));
    }
    ~ViewerOnLargeAlbum() {
        qInstallMessageHandler(previousHandler_);
        mrl::setProgramFilePathForTesting(QString());
    }

private:
    QtMessageHandler previousHandler_;
};

// The user looks at the page: events run until the pages around it are prepared.
void lookAtPage(TfrmMRL& viewer) {
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (!viewer.pagesPrepared() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// Turns between the album's two pages: right from the first, left from the second.
void turn(TfrmMRL& viewer) {
    if (viewer.currentPage() == 0)
        viewer.tbnNextClick();
    else
        viewer.tbnPrevClick();
}

void pageTurns(benchmark::State& state, bool afterAMoment) {
    if (!album().written) {
        state.SkipWithError("the album could not be written");
        return;
    }
    const ViewerOnLargeAlbum setting;
    TfrmMRL viewer;
    for (auto _ : state) {
        if (afterAMoment) {
            state.PauseTiming();
            lookAtPage(viewer);
            state.ResumeTiming();
        }
        turn(viewer);
    }
}

void page_turn_cold_24mp(benchmark::State& state) {
    pageTurns(state, false);
}
void page_turn_prefetched_24mp(benchmark::State& state) {
    pageTurns(state, true);
}

// From the first page through two turns, each after a moment: the pages on screen, the two
// prepared beside them, and the working memory of both compositions.
void compose_peak_rss_24mp_prefetch(benchmark::State& state) {
    if (!album().written) {
        state.SkipWithError("the album could not be written");
        return;
    }
    const ViewerOnLargeAlbum setting;
    long peakKb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        // Writing 5 resets the peak to the current resident size (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        {
            TfrmMRL viewer;
            for (int n = 0; n < 2; ++n) {
                lookAtPage(viewer);
                turn(viewer);
            }
            lookAtPage(viewer);
            peakKb = std::max(peakKb, peakResidentKb());
        }
    }
    state.counters["MB"] = static_cast<double>(peakKb) / 1024.0;
}

} // namespace

BENCHMARK(page_turn_cold_24mp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(page_turn_prefetched_24mp)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(compose_peak_rss_24mp_prefetch)->Iterations(1);
