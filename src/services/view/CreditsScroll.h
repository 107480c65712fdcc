// The About box's scrolling credits: wrapping the lines to the text area and drawing one frame
// of embossed lines. Plain functions of their inputs, so each frame can be checked on its own.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>

namespace mrl {

// Lines are this many pixels apart.
inline constexpr int kCreditsLineGap = 10;
// Left edge of the information lines ("Программа: ", "Автор: ", "Компания: ").
inline constexpr int kCreditsInfoX = 10;

// Each line broken at word boundaries (inside a word only when the word alone is too wide)
// into lines no wider than `width` in `font`; spaces at a break are dropped. An empty line
// stays one empty line.
QStringList wrapCreditsLines(const QStringList& lines, const QFont& font, int width);

// Left edge of a line `lineWidth` wide: 10 for a line containing one of the three information
// prefixes, otherwise areaWidth div 2 - lineWidth div 2.
int creditsLineX(const QString& line, int lineWidth, int areaWidth);

// Draws every line onto `frame`, the first at y = scrollOffset, each three times: lightened
// by 50 percent at (x - 1, y - 1), darkened by 50 percent at (x + 1, y + 1), then in `color`
// at (x, y); y is the top of the line. Returns the line position after the last line and its
// gap (scrollOffset plus, per line, its height + 10).
int drawCreditsFrame(QImage& frame, const QStringList& lines, const QFont& font,
                     const QColor& color, int scrollOffset);

} // namespace mrl
