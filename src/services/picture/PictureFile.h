// What the JPEG and bitmap readers share: opening a picture file with a message the user
// understands, and the size limit checked before any pixel memory is taken.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/FileDescriptor.h"

namespace mrl {

// An open picture file and its size in bytes.
struct OpenedPictureFile {
    FileDescriptor file;
    std::int64_t size = 0;
};

// Opens `path` for reading. Throws AppError naming the file when it is missing, unreadable,
// a folder, or a pipe, device or socket (which are never waited for).
OpenedPictureFile openPictureFile(const QString& path);

// Throws AppError naming the file and its size when width x height exceeds `limit` pixels
// (kMaxPicturePixels unless a reader has a lower limit of its own).
void checkPictureSize(const QString& path, std::int64_t width, std::int64_t height,
                      std::int64_t limit);

} // namespace mrl
