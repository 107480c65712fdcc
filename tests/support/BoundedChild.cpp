/*
 * Runs test work in a child process under memory and time limits, then combines the text it
 * reported with the way it ended.
 */
#include "support/BoundedChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/UnderSanitizer.h"

namespace mrl::test {

bool memoryCapApplies() {
#ifdef MRL_UNDER_SANITIZER
    return false;
#else
    return true;
#endif
}

ChildOutcome runBoundedChild(const ChildWork& work, const QStringList& arguments,
                             ChildLimits limits) {
    int report = -1;
    const pid_t child = spawnChild(
        {work.name(), arguments, limits.memoryAllowanceBytes, limits.secondsAllowed}, report);
    if (child < 0)
        return {"no child"};
    std::string text;
    char buffer[4096];
    // Reading to the end comes before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = ::read(report, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(report);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildOutcome outcome;
    if (!text.empty()) {
        // The first character is only a marker: "!abc" becomes a message with the text "abc".
        outcome.isMessage = text[0] == '!';
        outcome.text = text.substr(1);
    }
    if (WIFSIGNALED(status))
        outcome.endedBySignal = WTERMSIG(status);
    return outcome;
}

} // namespace mrl::test
