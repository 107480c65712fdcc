/*
 * Restarts the test binary as a child and also holds the code that runs inside that child. The
 * parent passes the work's name, the report descriptor and the limits on the command line; the
 * child reads them back by position, looks the name up among the registered works and writes one
 * report into the pipe. Both ends must keep the same word order, and each ChildWork must exist
 * before main() asks runChildWorkIfAsked.
 */
#include "support/ChildWork.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>

#include "platform/AppError.h"

#include "support/UnderSanitizer.h"

extern char** environ;

namespace mrl::test {
namespace {

constexpr const char* kChildFlag = "--mrl-child-work";

// Built on first use, so ChildWork objects at namespace scope can register in whatever order the
// test files are initialised.
std::map<std::string, ChildWorkFunction>& works() {
    static std::map<std::string, ChildWorkFunction> registered;
    return registered;
}

// Stays -1 in the test itself; runChildWorkIfAsked sets it in a child.
int reportFd = -1;

// The first number in statm is the mapped size in pages. It counts as 0 when unreadable, and the
// cap is then the allowance alone.
std::int64_t currentAddressSpaceBytes() {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::int64_t>(pages) * ::sysconf(_SC_PAGESIZE);
}

// The sanitizers reserve terabytes of address space for themselves: no cap there.
void capAddressSpace([[maybe_unused]] std::int64_t allowance) {
#ifndef MRL_UNDER_SANITIZER
    if (allowance < 0)
        return;
    // RLIMIT_AS is an absolute limit, so what is mapped already is added: 300 MiB mapped and 64
    // MiB allowed give a cap of 364 MiB.
    const auto cap = static_cast<rlim_t>(currentAddressSpaceBytes() + allowance);
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

// The report: one byte (whether the text is an AppError's) and the text.
int runWork(const ChildWorkFunction& work, const QStringList& arguments) {
    std::string report;
    try {
        report = "-" + work(arguments);
    } catch (const mrl::AppError& error) {
        report = "!" + error.text().toStdString();
    } catch (const std::bad_alloc&) {
        report = "-out of memory";
    }
    // A short or failed write becomes exit status 1, even though the work itself ended normally.
    const ssize_t written = ::write(reportFd, report.data(), report.size());
    return written == static_cast<ssize_t>(report.size()) ? 0 : 1;
}

} // namespace

// emplace keeps the first entry for a name, so each work needs a name of its own.
ChildWork::ChildWork(std::string name, ChildWorkFunction work) : name_(std::move(name)) {
    works().emplace(name_, std::move(work));
}

int childReportFd() {
    return reportFd;
}

void reportRoundDone() {
    if (::write(reportFd, "r", 1) != 1)
        ::_exit(1); // the test is gone
}

KilledChild killDuringWork(const ChildWork& work, const QStringList& arguments,
                           unsigned delayMicroseconds) {
    KilledChild outcome;
    int report = -1;
    // ChildStart's defaults apply here: no memory cap and no alarm.
    const pid_t child = spawnChild({work.name(), arguments}, report);
    if (child < 0)
        return outcome;
    pollfd started{report, POLLIN, 0};
    outcome.ranARound = ::poll(&started, 1, 10'000) == 1;
    ::usleep(delayMicroseconds);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(report);
    // A child that ended by itself stays a zombie until waitpid, so its own status survives the
    // late SIGKILL and killed is false.
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return outcome;
}

pid_t spawnChild(const ChildStart& start, int& reportRead) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return -1;
    constexpr int kChildReportFd = 3;
    std::vector<std::string> words = {"mrl-test-child",
                                      kChildFlag,
                                      start.work,
                                      std::to_string(kChildReportFd),
                                      std::to_string(start.memoryAllowanceBytes),
                                      std::to_string(start.secondsAllowed)};
    for (const QString& argument : start.arguments)
        words.push_back(argument.toLocal8Bit().toStdString());
    // The pointers go into the strings of words, so they are taken once words has stopped growing.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy: the child keeps only this end of the pipe.
    posix_spawn_file_actions_adddup2(&actions, channel[1], kChildReportFd);
    pid_t child = -1;
    const int failed =
        ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    // The parent's writing end is closed next; while it stayed open, a reader would never see the
    // pipe end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (failed != 0) {
        ::close(channel[0]);
        return -1;
    }
    reportRead = channel[0];
    return child;
}

std::optional<int> runChildWorkIfAsked(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[1], kChildFlag) != 0)
        return std::nullopt;
    const auto found = works().find(argv[2]);
    reportFd = std::atoi(argv[3]);
    const std::int64_t allowance = std::atoll(argv[4]);
    const unsigned seconds = unsigned(std::atoi(argv[5]));
    QStringList arguments;
    for (int i = 6; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Qt is shown the program name alone, not the child's own words.
    int qtArgc = 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, argv);
    if (found == works().end()) {
        std::fprintf(stderr, "no child work named %s\n", argv[2]);
        return 2;
    }
    // Capped after Qt has started, so that what Qt mapped is not charged to the allowance.
    capAddressSpace(allowance);
    if (seconds > 0)
        ::alarm(seconds);
    const int status = runWork(found->second, arguments);
    ::_exit(status); // nothing of the test binary's to tidy up in a child
}

} // namespace mrl::test
