// A 50 MB album list (726,221 photo sections): the viewer's start-up up to its first page,
// and the INI document alone, each run as a child process so that its peak memory is its own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

#include <QCoreApplication>
#include <QTemporaryDir>

extern char** environ;

namespace {

constexpr int kListEntries = 726221;

struct ChildRun {
    bool ok = false;
    double milliseconds = 0;
    double peakMegabytes = 0;
};

// Runs the list loader with `arguments` and waits for it.
ChildRun runLoader(const QStringList& arguments) {
    const QByteArray program =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/mrl_list_load")).toLocal8Bit();
    QList<QByteArray> texts = {program};
    for (const QString& argument : arguments)
        texts.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    // Only the figures belong on the benchmark's output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0; // kB
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The album folder, written once by the loader itself.
const QString& album() {
    static QTemporaryDir folder;
    static const bool written =
        runLoader({QStringLiteral("make"), folder.path(), QString::number(kListEntries)}).ok;
    static const QString path = written ? folder.path() : QString();
    return path;
}

void report(benchmark::State& state, const QString& mode, bool peak) {
    ChildRun run;
    for (auto _ : state) {
        if (album().isEmpty()) {
            state.SkipWithError("the album could not be written");
            return;
        }
        run = runLoader({mode, album()});
        if (!run.ok) {
            state.SkipWithError("the list loader failed");
            return;
        }
    }
    if (peak)
        state.counters["MB"] = run.peakMegabytes;
    else
        state.counters["ms"] = run.milliseconds;
}

void list_50mb_load_ms(benchmark::State& state) {
    report(state, QStringLiteral("viewer"), false);
}
void list_50mb_peak_mb(benchmark::State& state) {
    report(state, QStringLiteral("viewer"), true);
}
void list_50mb_ini_peak_mb(benchmark::State& state) {
    report(state, QStringLiteral("ini"), true);
}

} // namespace

BENCHMARK(list_50mb_load_ms)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(list_50mb_peak_mb)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(list_50mb_ini_peak_mb)->Iterations(1)->Unit(benchmark::kMillisecond);
