// Our own tool-bar drawings, each on a 16 x 16 grid that the painter may scale.
#pragma once

class QPainter;

namespace mrl::forms::glyphs {

void drawFirst(QPainter& p);
void drawPrevious(QPainter& p);
void drawNext(QPainter& p);
void drawLast(QPainter& p);
void drawEnlargeLeft(QPainter& p);
void drawEnlargeRight(QPainter& p);
void drawEditor(QPainter& p);
void drawAbout(QPainter& p);
void drawMinimise(QPainter& p);
void drawExit(QPainter& p);
void drawSlideShow(QPainter& p);
void drawHelp(QPainter& p);

} // namespace mrl::forms::glyphs
