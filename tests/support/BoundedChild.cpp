#include "support/BoundedChild.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "platform/AppError.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define MRL_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MRL_UNDER_SANITIZER 1
#endif

namespace mrl::test {
namespace {

[[maybe_unused]] std::int64_t currentAddressSpaceBytes() {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::int64_t>(pages) * ::sysconf(_SC_PAGESIZE);
}

// In the child: applies the limits, runs the work and writes the outcome to `out` as one
// byte (whether it is a message) followed by the text.
[[noreturn]] void runAndReport(const std::function<std::string()>& work, ChildLimits limits,
                               int out) {
#ifndef MRL_UNDER_SANITIZER
    const auto cap = static_cast<rlim_t>(currentAddressSpaceBytes() + limits.memoryAllowanceBytes);
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    ::alarm(limits.secondsAllowed);
    std::string report;
    try {
        report = "-" + work();
    } catch (const mrl::AppError& error) {
        report = "!" + error.text().toStdString();
    } catch (const std::bad_alloc&) {
        report = "-out of memory";
    }
    const ssize_t written = ::write(out, report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
}

} // namespace

bool memoryCapApplies() {
#ifdef MRL_UNDER_SANITIZER
    return false;
#else
    return true;
#endif
}

ChildOutcome runBoundedChild(const std::function<std::string()>& work, ChildLimits limits) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {"no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        runAndReport(work, limits, channel[1]);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildOutcome outcome;
    if (!report.empty()) {
        outcome.isMessage = report[0] == '!';
        outcome.text = report.substr(1);
    }
    if (WIFSIGNALED(status))
        outcome.endedBySignal = WTERMSIG(status);
    return outcome;
}

} // namespace mrl::test
