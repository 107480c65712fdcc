// Runs a piece of work in a forked child whose memory and time are capped, so a test can show
// that hostile input is refused within limits rather than exhausting the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mrl::test {

struct ChildLimits {
    // How far the child's address space may grow beyond what it has when forked. Not applied
    // under AddressSanitizer, which reserves terabytes of address space for itself.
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

// False where the memory allowance cannot be applied (under AddressSanitizer): a result that
// only the cap brings about cannot be expected there.
bool memoryCapApplies();

// Runs `work` in a child process within `limits`; "no pipe" when none could be made.
ChildOutcome runBoundedChild(const std::function<std::string()>& work, ChildLimits limits);

} // namespace mrl::test
