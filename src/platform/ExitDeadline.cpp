#include "platform/ExitDeadline.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace mrl {

void endProcessWithin(std::chrono::milliseconds bound, int exitCode) {
    std::thread([bound, exitCode] {
        std::this_thread::sleep_for(bound);
        std::fflush(nullptr);
        // Not exit(): the destructors it would run are the ones waiting for the stuck work.
        std::_Exit(exitCode);
    }).detach();
}

} // namespace mrl
