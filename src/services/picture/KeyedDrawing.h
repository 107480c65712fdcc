// Drawing with a key colour: every source pixel of exactly that colour is left out, so what
// lies beneath shows through. Pictures are QImage::Format_RGB32; drawing is clipped to the
// target.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace mrl {

inline constexpr QRgb kFuchsia = 0xFFFF00FF;

// The key of a skin bitmap: the colour of its bottom-left pixel.
QRgb bottomLeftColor(const QImage& picture);

// Copies `source` unscaled with its top-left corner at `at`.
void drawKeyed(QImage& target, const QImage& source, QPoint at, QRgb key);

// Stretches `source` over `area` by nearest neighbour; `mirrored` flips it left to right.
void stretchKeyed(QImage& target, const QImage& source, QRect area, bool mirrored, QRgb key);

} // namespace mrl
