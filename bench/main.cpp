// Benchmark entry: runs every benchmark and prints one line per figure, "name: value unit".
// A benchmark reports its figure either as its time per iteration (in its time unit) or as a
// counter named after the unit ("MB", "photos/s").
#include <benchmark/benchmark.h>

#include <QApplication>

#include "FigureReporter.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the start-up benchmark runs the viewer window
    benchmark::Initialize(&argc, argv);
    mrl::bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
