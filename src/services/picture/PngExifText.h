// EXIF blocks as PNG files carry them: the standard eXIf chunk (a bare TIFF block), or the
// hexadecimal "Raw profile type exif" text that ImageMagick has long written.
#pragma once

#include <QByteArray>

namespace mrl {

// "Exif\0\0" followed by `tiff`, the form the EXIF readers take; empty for an empty block.
// A block that already starts with "Exif\0\0" is kept as it is.
QByteArray exifBlockFromTiff(const QByteArray& tiff);

// The block in the text of a "Raw profile type exif" (or "APP1") chunk: "\nexif\n", the
// length in decimal, then the bytes in hexadecimal over several lines. Empty when the text
// is damaged or its length is not what it says.
QByteArray exifBlockFromRawProfile(const QByteArray& text);

} // namespace mrl
