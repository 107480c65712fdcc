// The full-screen view on an album of 24-megapixel photos: the next photo's first full paint
// after the person has looked at a photo for a moment ("prefetched") and right after the one
// before ("cold"), one wheel step once the photo is decoded in full, and the process's peak
// memory with the neighbours prepared and one photo zoomed to 100 %.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include "large_photos.h"
#include "peak_memory.h"
#include "viewer/FullPicture.h"
#include "viewer/full_scr.h"

namespace {

// Four photos, hard links to the two large ones, so each path is a photo of its own.
struct LargeAlbum {
    QTemporaryDir folder;
    QStringList photos;

    LargeAlbum() {
        const QStringList& large = mrl::bench::largePhotoPair();
        for (int n = 0; n < 4; ++n) {
            const QString path = folder.filePath(QStringLiteral("photo_%1.jpg").arg(n));
            if (::link(QFile::encodeName(large.value(n % 2)).constData(),
                       QFile::encodeName(path).constData()) != 0 &&
                !QFile::copy(large.value(n % 2), path))
                return;
            photos << path;
        }
    }
};

const LargeAlbum& album() {
    static const LargeAlbum written;
    return written;
}

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Runs `inside` while the full-screen view shows the album's first photo, then closes it.
void inView(TfrmFullScr& view, const std::function<void()>& inside) {
    QTimer::singleShot(0, &view, [&] {
        inside();
        view.accept();
    });
    view.showAlbumPhoto(album().photos, 0);
}

void press(TfrmFullScr& view, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

void wheel(QWidget& widget, QPoint at, int delta) {
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

// Events run until `done` or ten seconds have passed.
void waitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// The person looks at the photo: events run until its neighbours are prepared.
void lookAtPhoto(TfrmFullScr& view) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    waitFor([&] { return view.photosPrepared(); });
}

// Goes between the first and the second photo, and paints it.
void nextPhoto(TfrmFullScr& view, bool forward) {
    press(view, forward ? Qt::Key_Right : Qt::Key_Left);
    view.imgFull->repaint();
}

void nextPhotos(benchmark::State& state, bool afterAMoment) {
    if (album().photos.size() != 4) {
        state.SkipWithError("the album could not be written");
        return;
    }
    const QtMessageHandler previous = qInstallMessageHandler(dropMessages);
    TfrmFullScr view;
    inView(view, [&] {
        bool forward = true;
        for (auto _ : state) {
            if (afterAMoment) {
                state.PauseTiming();
                lookAtPhoto(view);
                state.ResumeTiming();
            }
            nextPhoto(view, forward);
            forward = !forward;
        }
    });
    qInstallMessageHandler(previous);
}

void fullscreen_next_prefetched_24mp(benchmark::State& state) {
    nextPhotos(state, true);
}
void fullscreen_next_cold_24mp(benchmark::State& state) {
    nextPhotos(state, false);
}

// Zoomed to a scale that still reduces the photo, where each step averages the most pixels.
void fullscreen_zoom_step_24mp(benchmark::State& state) {
    if (album().photos.size() != 4) {
        state.SkipWithError("the album could not be written");
        return;
    }
    TfrmFullScr view;
    inView(view, [&] {
        FullPicture& picture = *view.imgFull;
        press(view, Qt::Key_1); // asks for the full resolution
        waitFor([&] { return picture.hasZoomPicture(); });
        if (!picture.hasZoomPicture()) {
            state.SkipWithError("the full resolution did not arrive");
            return;
        }
        press(view, Qt::Key_0);
        const QPoint pointer(picture.width() / 3, picture.height() / 2);
        for (int n = 0; n < 3; ++n)
            wheel(picture, pointer, 120);
        picture.repaint();
        int delta = 120;
        for (auto _ : state) {
            wheel(picture, pointer, delta);
            picture.repaint();
            delta = -delta;
        }
    });
}

void fullscreen_peak_rss_24mp(benchmark::State& state) {
    if (album().photos.size() != 4) {
        state.SkipWithError("the album could not be written");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        // Writing 5 resets the peak to the current resident size (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        TfrmFullScr view;
        inView(view, [&] {
            nextPhoto(view, true);
            lookAtPhoto(view);
            press(view, Qt::Key_1);
            waitFor([&] { return view.imgFull->hasZoomPicture(); });
            view.imgFull->repaint();
            wheel(*view.imgFull, QPoint(300, 300), 120);
            view.imgFull->repaint();
            peakKb = std::max(peakKb, peakResidentKb());
        });
    }
    state.counters["MB"] = static_cast<double>(peakKb) / 1024.0;
}

} // namespace

BENCHMARK(fullscreen_next_prefetched_24mp)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(fullscreen_next_cold_24mp)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(fullscreen_zoom_step_24mp)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(fullscreen_peak_rss_24mp)->Iterations(1);
