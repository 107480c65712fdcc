// Windows bitmaps through Qt's BMP reader, delivered row by row as RGB.
#pragma once

#include <QString>

namespace mrl {

class PictureRowSink;

// Streams the file at `path` into `sink` as a Windows bitmap, whatever its content, as
// streamPicture describes.
void streamBitmap(const QString& path, PictureRowSink& sink);

} // namespace mrl
