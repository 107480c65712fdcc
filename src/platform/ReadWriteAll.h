// Reads and writes that finish the whole count: a signal or a short count from the system
// only means "go on", never a cut file.
#pragma once

#include <cstdint>

#include <QByteArray>

#include "platform/FileDescriptor.h"

namespace mrl {

// Appends what is left of `file` to `bytes`, up to its end or until `bytes` holds `limit`
// bytes (no limit when negative). Returns 0, or the errno of the failed read.
int readAll(const FileDescriptor& file, QByteArray& bytes, std::int64_t limit = -1);

// Fills `bytes` (its size as given) from `file`'s current place. False when the file ends
// first or a read fails.
bool readExactly(const FileDescriptor& file, QByteArray& bytes);

// Fills `count` bytes at `to` from `offset` of `file`, leaving its current place alone. False
// when the file ends first or a read fails.
bool readAt(const FileDescriptor& file, std::int64_t offset, void* to, std::int64_t count);

// Writes all of `bytes` to `file`. Returns 0, or the errno of the failed write (EIO when the
// system takes nothing).
int writeAll(const FileDescriptor& file, const QByteArray& bytes);

} // namespace mrl
