/*
 * Condenses a file's status into a stamp and compares two stamps, so that a caller can tell
 * whether the file changed in between.
 */
#include "platform/FileStamp.h"

#include <cerrno>

#include "platform/FileStatus.h"

namespace mrl {

bool FileStamp::sameAs(const FileStamp& other) const {
    if (state == State::Unknown || other.state == State::Unknown || state != other.state)
        return false;
    // Two missing files match on state alone; their other fields carry nothing.
    if (state == State::Missing)
        return true;
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

FileStamp stampFile(const QString& path) {
    FileStamp stamp;
    FileStatus status;
    if (const int error = statusAt(path, status); error != 0) {
        // ENOTDIR means that a parent in the path is no folder; other errors keep the default
        // Unknown.
        if (error == ENOENT || error == ENOTDIR)
            stamp.state = FileStamp::State::Missing;
        return stamp;
    }
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    stamp.state = FileStamp::State::Present;
    stamp.device = status.device;
    stamp.inode = status.inode;
    stamp.size = status.size;
    // For example, 2 s and 5 ns give 2,000,000,005.
    stamp.modifiedNs = status.modifiedSeconds * kNsPerSecond + status.modifiedNanoseconds;
    stamp.changedNs = status.changedSeconds * kNsPerSecond + status.changedNanoseconds;
    return stamp;
}

} // namespace mrl
