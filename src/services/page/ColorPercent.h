// Shades of a colour by a percentage, for text drawn three times to look embossed.
#pragma once

#include <QColor>

namespace NewGraph {

// Each channel c becomes c - N(c * p / 100), where N rounds halves away from zero; p is a
// percentage from 0 to 100 (values outside are taken as the nearest end).
QColor DarkenColorPercent(const QColor& color, int percent);
// Each channel c becomes c + N((255 - c) * p / 100), rounded as above.
QColor LightenColorPercent(const QColor& color, int percent);

} // namespace NewGraph
