/*
 * Closes a descriptor at most once: fd_ becomes -1 before the call.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace mrl {

bool FileDescriptor::close() {
    return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0;
}

} // namespace mrl
