// Transparent photos (a PNG screenshot, a WebP sticker, a HEIF with an alpha plane) are drawn
// over the colour a page starts with, the same everywhere the photo is shown: on the page, in
// full screen, in thumbnails and previews, and on the wallpaper.
#pragma once

#include <cstdint>

#include <QColor>

namespace mrl {

// White, the colour of a page before anything is drawn on it.
inline const QColor kPageColor = QColor(255, 255, 255);

// Draws `count` pixels of R G B A bytes (alpha not premultiplied) over kPageColor into R G B
// bytes; `to` may be `from`, as the result never runs ahead of what is read.
void alphaOverPage(const std::uint8_t* from, std::uint8_t* to, int count);

// The same for 16-bit R G B A samples in the machine's byte order, into 8-bit R G B.
void alphaOverPage16(const std::uint16_t* from, std::uint8_t* to, int count);

} // namespace mrl
