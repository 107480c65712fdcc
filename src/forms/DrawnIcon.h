// An icon drawn in code on a 16 x 16 grid, rendered at each size it is asked for.
#pragma once

#include <functional>
#include <initializer_list>

#include <QIcon>

class QPainter;

namespace mrl::forms {

// `draw` paints on the 16 x 16 grid with antialiasing; each side is a square pixmap of the
// icon, scaled from that grid over a transparent ground.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw, std::initializer_list<int> sides);

} // namespace mrl::forms
