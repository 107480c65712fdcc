// A photo decoded for zooming into it: in full, upright, straight into 32-bit pixels that Qt
// scales and draws without converting them first (so the photo is in memory once, not a second
// time in 24-bit rows on the way), with halved copies below it. Each zoom draws from the
// smallest copy that is at least as large as the photo is shown, so no copy is ever reduced to
// less than half by interpolation: averaged first, then interpolated, as mipmaps are.
#pragma once

#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "services/picture/PictureLoader.h"

namespace mrl {

// A photo of more pixels than this (a 50-megapixel camera's) is zoomed from a reduced
// decoding, so a zoomed photo never takes more than about 270 MB with its halved copies.
inline constexpr qint64 kMostZoomPixels = 50'000'000;

// The area a photo of `fullSize` is decoded at for zooming: the full size, or for a photo of
// more than kMostZoomPixels pixels that size reduced to them.
QSize zoomDecodingArea(QSize fullSize);

// The photo for zooming: levels[0] in full (or, for a huge photo, at least as large as
// zoomDecodingArea), each further level the one before halved by averaging 2 x 2 pixels, all
// in QImage::Format_RGB32, down to the last level at least `smallestWidth` wide (the width of
// the photo as read for the screen, which serves below that).
struct ZoomPicture {
    QSize fullSize;
    std::vector<QImage> levels;
};

// The photo at `path` for zooming. Throws as loadPicture does; a 0-byte file gives no levels.
ZoomPicture decodeForZoom(const QString& path, QSize fullSize, int smallestWidth);

// `image` (QImage::Format_RGB32) at half its width and height, each pixel the rounded mean of
// four; an odd last row or column is left out.
QImage halved(const QImage& image);

} // namespace mrl
