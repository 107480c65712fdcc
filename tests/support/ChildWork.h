// Work a test runs in a process of its own, for work that may hang, be killed or exhaust
// memory. The test binary starts itself again (posix_spawn) with the work's name and
// arguments; it never forks itself, since a fork of a process with threads may inherit a lock
// another thread held and wait for it for ever.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QStringList>

namespace mrl::test {

// What the work reports: its text goes back to the test (see BoundedChild.h).
using ChildWorkFunction = std::function<std::string(const QStringList& arguments)>;

// A work the test binary can run as a child. Define one at namespace scope in the test that
// uses it, so that it is known before main() runs.
class ChildWork {
public:
    ChildWork(std::string name, ChildWorkFunction work);
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// How the child is started; read back by the child itself.
struct ChildStart {
    std::string work;
    QStringList arguments;
    std::int64_t memoryAllowanceBytes = -1; // beyond what the child has once started; -1: none
    unsigned secondsAllowed = 0;            // then SIGALRM ends it; 0: no alarm
};

// Starts the test binary as a child running `start`; the child's report channel is a pipe
// whose reading end comes back in `reportRead`. The child's ID, or -1 when it could not start.
pid_t spawnChild(const ChildStart& start, int& reportRead);

// In a child: the channel to write the report to.
int childReportFd();
// In a child: tells the test that one more round of the work has ended.
void reportRoundDone();

struct KilledChild {
    bool ranARound = false; // the child reported a round within ten seconds
    bool killed = false;    // SIGKILL ended it, not an end of its own
};
// Starts `work` as a child, waits until it has reported a round (see reportRoundDone), lets it
// work `delayMicroseconds` longer and kills it with SIGKILL.
KilledChild killDuringWork(const ChildWork& work, const QStringList& arguments,
                           unsigned delayMicroseconds);

// Called first by the test binary's main(): when the binary was started as a child, runs the
// work and returns the exit status to end with; otherwise nothing.
std::optional<int> runChildWorkIfAsked(int argc, char** argv);

} // namespace mrl::test
