// Colours and the embossed text of the album page.
#pragma once

#include <cstdint>

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include "services/ini/StoredFont.h"

class QPainter;

namespace NewGraph {

// The stored colour value (0x00BBGGRR, or 0xFF0000nn naming system colour nn) as RGB.
QColor ResolveColor(std::int32_t color);

// Each component +64, at most 255 / -64, at least 0.
QColor LightenColor(const QColor& color);
QColor DarkenColor(const QColor& color);

// The text in the painter's pen colour c, over a copy in LightenColor(c) at (x, y) and one in
// DarkenColor(c) at (x + 2, y + 2); the text itself goes to (x + 1, y + 1). (x, y) is the
// top-left corner of the text box. The pen colour is c again afterwards.
void DrawEmbossedText(QPainter& canvas, int x, int y, const QString& text);

// Width and height of the whole string in `font`, as text placement measures it.
QSize TextExtent(const QFont& font, const QString& text);

} // namespace NewGraph

namespace mrl {

// The QFont a stored font describes (face, pixel height from the size at 96 pixels per inch,
// weight, italic, underline, strike-out, fixed pitch).
QFont toQFont(const StoredFont& font);

} // namespace mrl
