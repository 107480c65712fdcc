/*
 * Writes timing lines to standard error when tracing is switched on by the environment. Both
 * functions check the same cached switch, and the once-only variant filters repeated steps before
 * passing on to the plain one.
 */
#include "platform/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <time.h>

namespace mrl {
namespace {

bool traceWanted() {
    // Read at the first mark only; a later change of the variable has no effect.
    static const bool wanted = std::getenv("MRL_STARTUP_TRACE") != nullptr;
    return wanted;
}

} // namespace

void markStartup(const char* step) {
    if (!traceWanted())
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // Both times are in microseconds: 2 s and 345678 ns of CPU time print as 2000345.
    std::fprintf(
        stderr, "mrl-startup %lld %lld %s\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
        static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000, step);
    std::fflush(stderr);
}

void markStartupOnce(const char* step) {
    if (!traceWanted())
        return;
    static std::set<std::string> marked;
    if (marked.insert(step).second)
        markStartup(step);
}

} // namespace mrl
