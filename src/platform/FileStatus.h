// What the file system tells about a file: its kind, size, modification time, identity and
// permission bits.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/FileDescriptor.h"

namespace mrl {

enum class FileKind {
    Unknown, // only from a folder listing that does not tell
    Regular,
    Folder,
    Link,
    Other, // a pipe, a device or a socket
};

struct FileStatus {
    FileKind kind = FileKind::Unknown;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0; // since the epoch
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0; // status change: also moves on rename, chmod and utime
    std::int64_t changedNanoseconds = 0;
    std::uint64_t device = 0; // device and inode together tell one file from every other
    std::uint64_t inode = 0;
    std::uint32_t owner = 0;
    unsigned permissions = 0; // the mode's low twelve bits (07777)
};

// Whether a link met as the last part of a path is followed to what it names.
enum class LastLink { Follow, Keep };

// Each fills `status` and returns 0, or returns the errno of the failure.
int statusOf(const FileDescriptor& file, FileStatus& status);
int statusAt(const QString& path, FileStatus& status, LastLink last = LastLink::Follow);
// The entry `name` of the open folder `folder`.
int statusIn(int folder, const QByteArray& name, FileStatus& status,
             LastLink last = LastLink::Follow);

// The user id the program acts as: the owner of the files it creates.
std::uint32_t effectiveUser();

} // namespace mrl
