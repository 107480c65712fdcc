// What the picture readers share: opening a picture file with a message the user understands,
// reading it whole, and the limits checked before any pixel memory is taken.
#pragma once

#include <cstdint>

#include <QByteArray>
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

// Throws AppError naming the file when decoding it needs `neededBytes` of working memory, more
// than decoderMemoryBudget allows a file of `fileBytes` (DecodeBudget.h).
void checkDecoderMemory(const QString& path, std::int64_t neededBytes, std::int64_t fileBytes);

// The whole of an opened picture file, for the readers whose library takes the file in memory.
// Throws AppError naming the file when it cannot be read.
QByteArray readPictureBytes(const QString& path, const OpenedPictureFile& opened);

// The message for a picture file whose reading failed (a bad sector, a medium pulled out), as
// opposed to one that ends too early or holds something else.
QString pictureReadFailureText(const QString& path);

// Fills `count` bytes at `to` from `offset` of the opened picture. False when the file ends
// first; throws AppError (pictureReadFailureText) when a read fails.
bool readPictureAt(const QString& path, const OpenedPictureFile& opened, std::int64_t offset,
                   void* to, std::int64_t count);

} // namespace mrl
