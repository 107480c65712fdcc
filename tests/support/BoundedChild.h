// Runs a piece of work in a child process whose memory and time are capped, so a test can show
// that hostile input is refused within limits rather than exhausting the machine.
#pragma once

#include <cstdint>
#include <string>

#include <QStringList>

#include "support/ChildWork.h"

namespace mrl::test {

struct ChildLimits {
    // How far the child's address space may grow beyond what it has once started. Not applied
    // under the sanitizers, which reserve terabytes of address space for themselves.
    std::int64_t memoryAllowanceBytes;
    // The child is ended by SIGALRM after this many seconds.
    unsigned secondsAllowed;
};

struct ChildOutcome {
    // What the work returned, an AppError's text, or "out of memory" for std::bad_alloc.
    std::string text;
    bool isMessage = false; // text is an AppError's
    int endedBySignal = 0;  // the signal that ended the child, or 0 when it ended by itself
};

// False where the memory allowance cannot be applied (under a sanitizer): a result that only
// the cap brings about cannot be expected there.
bool memoryCapApplies();

// Runs `work` with `arguments` in a child process within `limits`; "no child" when none could
// be started.
ChildOutcome runBoundedChild(const ChildWork& work, const QStringList& arguments,
                             ChildLimits limits);

} // namespace mrl::test
