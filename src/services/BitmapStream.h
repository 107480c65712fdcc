// Windows bitmaps through Qt's BMP reader, delivered row by row as RGB.
#pragma once

#include <QImage>
#include <QString>

namespace mrl {

class PictureRowSink;

// Streams the file at `path` into `sink` as a Windows bitmap, whatever its content, as
// streamPicture describes.
void streamBitmap(const QString& path, PictureRowSink& sink);

// Reads the file at `path` as a Windows bitmap into `image` as 32-bit RGB, reusing its
// memory when the size and format already fit (fresh memory is expensive to touch). A file of
// 0 bytes gives a null image. Throws as streamBitmap does.
void readBitmapInto(const QString& path, QImage& image);

} // namespace mrl
