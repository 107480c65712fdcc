// Prints one line per benchmark figure, "name: value unit": a benchmark reports its figure
// either as its time per iteration (in its time unit) or as a counter named after the unit
// ("MB", "photos/s"). Shared by the benchmark programs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace mrl::bench {

inline const char* unitName(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond:
        return "ns";
    case benchmark::kMicrosecond:
        return "us";
    case benchmark::kMillisecond:
        return "ms";
    default:
        return "s";
    }
}

class FigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::printf("%s: failed (%s)\n", run.benchmark_name().c_str(),
                            run.error_message.c_str());
                continue;
            }
            const std::string name = run.run_name.function_name;
            if (run.counters.empty()) {
                std::printf("%s: %.1f %s\n", name.c_str(), run.GetAdjustedRealTime(),
                            unitName(run.time_unit));
            }
            for (const auto& [unit, counter] : run.counters)
                std::printf("%s: %.1f %s\n", name.c_str(), counter.value, unit.c_str());
            std::fflush(stdout);
        }
    }
};

} // namespace mrl::bench
