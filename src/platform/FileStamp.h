// What a file looked like at one moment, cheap to take again: enough to tell whether what
// was read from it earlier may still be used.
#pragma once

#include <cstdint>

#include <QString>

namespace mrl {

struct FileStamp {
    enum class State { Present, Missing, Unknown };
    State state = State::Unknown;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    std::int64_t changedNs = 0;  // status change time: also moves on rename, chmod and utime

    // Two stamps vouch for unchanged content only when both are known: a file that could not
    // be looked at matches nothing, not even itself.
    bool sameAs(const FileStamp& other) const;
};

// The stamp of the file at `path`, following links as opening it would. A path that does not
// exist (or whose folder does not) is Missing; any other failure gives Unknown.
//
// The stamp misses a rewrite in place that keeps the size and lands within the file system's
// clock tick of the previous one; every replacement through a new file (a new inode) and
// every change of size is seen.
FileStamp stampFile(const QString& path);

} // namespace mrl
