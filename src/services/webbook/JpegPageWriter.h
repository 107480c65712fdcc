// Pages of the web book as JPEG files: libjpeg-turbo, the same library the photos are read with,
// so the book needs no image plug-in of Qt's at run time.
#pragma once

#include <QByteArray>
#include <QImage>

namespace mrl {

// Quality of the book's pages: text and corner pieces stay crisp, a page stays small enough for
// a phone.
inline constexpr int kWebBookJpegQuality = 90;

// The page (QImage::Format_RGB32) as a baseline JPEG file with full colour resolution, so that
// thin coloured text keeps its colour. Throws AppError when libjpeg fails.
QByteArray encodePageJpeg(const QImage& page, int quality = kWebBookJpegQuality);

} // namespace mrl
