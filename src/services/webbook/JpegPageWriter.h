// Pages of the web book as JPEG files: libjpeg-turbo, the same library the photos are read with,
// so the book needs no image plug-in of Qt's at run time.
#pragma once

#include <QByteArray>
#include <QImage>

namespace mrl {

// Quality of the book's pages: text and corner pieces stay crisp, a page stays small enough for
// a phone.
inline constexpr int kWebBookJpegQuality = 90;

// How finely the colour is kept beside the brightness.
enum class ChromaDetail {
    Full, // every pixel: thin coloured text keeps its colour on a page shown pixel for pixel
    Half, // every second pixel each way: for the sharp variant, whose colour then has the
          // detail of the page at its own size, at much less work and size
};

// The page (QImage::Format_RGB32) as a baseline JPEG file. Throws AppError when libjpeg fails.
QByteArray encodePageJpeg(const QImage& page, ChromaDetail chroma = ChromaDetail::Full,
                          int quality = kWebBookJpegQuality);

} // namespace mrl
