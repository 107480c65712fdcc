#include "platform/ExitDeadline.h"

#include <cstdlib>
#include <thread>

namespace mrl {

void endProcessWithin(std::chrono::milliseconds bound, int exitCode) {
    std::thread([bound, exitCode] {
        std::this_thread::sleep_for(bound);
        // Neither exit() nor a flush of the streams: the destructors exit() would run are the
        // ones waiting for the stuck work, and a flush waits for the lock of the stream being
        // read.
        std::_Exit(exitCode);
    }).detach();
}

} // namespace mrl
