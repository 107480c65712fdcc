// Windows bitmap files, read by our own bitmap reader: streamed row by row as RGB, whole for
// skin pieces, or shrunk while streaming for pictures that are only shown smaller.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace mrl {

class PictureRowSink;
struct ShownPicture;

// Streams the file at `path` into `sink` as a Windows bitmap, whatever its content, as
// streamPicture describes.
void streamBitmap(const QString& path, PictureRowSink& sink);

// Reads the file at `path` as a Windows bitmap into `image` as 32-bit RGB, reusing its
// memory when the size and format already fit (fresh memory is expensive to touch). A file of
// 0 bytes gives a null image. Throws as streamBitmap does, and names the picture when there is
// no memory for it.
void readBitmapInto(const QString& path, QImage& image);

// The bitmap at `path` shrunk by whole factors to no less than `atLeast` in either direction
// (full size for an invalid `atLeast`), as QImage::Format_RGB888; a null image for a 0-byte
// file. Made for pictures that are shrunk further afterwards. Throws as streamBitmap does.
QImage decodeBitmapScaled(const QString& path, QSize atLeast);

// The bitmap at `path` as loadPictureToShow describes it: shrunk while it is read to no less
// than its size fitted into `area`. Throws as streamBitmap does.
ShownPicture decodeBitmapToShow(const QString& path, QSize area);

// The bitmap in `bytes` when it is valid and exactly `size`, as QImage::Format_RGB888;
// otherwise a null image, found from the header before any pixel memory is taken.
QImage readBitmapOfSize(const QByteArray& bytes, QSize size);

} // namespace mrl
