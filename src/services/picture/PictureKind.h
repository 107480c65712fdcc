// Which reader a photo file goes to, chosen by its extension as the user named the file.
#pragma once

#include <QString>

namespace mrl {

enum class PictureKind {
    Jpeg,   // ".jpg", ".jpeg"
    Png,    // ".png"
    Webp,   // ".webp"
    Heif,   // ".heic", ".heif", ".avif": HEVC or AV1 pictures in a HEIF file
    Bitmap, // every other extension, or none: read as a Windows bitmap
};

// The kind of the file at `path` by its extension (from the last "." of the file name),
// lowered with LowerCaseRu.
PictureKind pictureKindOf(const QString& path);

// True for the kinds a photo's own EXIF block can give a camera date: every kind but bitmaps.
bool mayCarryExif(PictureKind kind);

} // namespace mrl
