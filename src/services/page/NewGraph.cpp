// Colours of the stored font and the embossed text drawn with them.
#include "services/page/NewGraph.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>

namespace NewGraph {
namespace {

constexpr int kEmbossStep = 64;

// The colours a standard desktop gives the system colour indices; a stored font refers to
// them by number, and the page must look the same wherever the album is opened.
constexpr std::array<QRgb, 31> kSystemColors = {
    qRgb(200, 200, 200), // 0 scroll bar
    qRgb(0, 0, 0),       // 1 desktop background
    qRgb(153, 180, 209), // 2 active caption
    qRgb(191, 205, 219), // 3 inactive caption
    qRgb(240, 240, 240), // 4 menu
    qRgb(255, 255, 255), // 5 window
    qRgb(100, 100, 100), // 6 window frame
    qRgb(0, 0, 0),       // 7 menu text
    qRgb(0, 0, 0),       // 8 window text
    qRgb(0, 0, 0),       // 9 caption text
    qRgb(180, 180, 180), // 10 active border
    qRgb(244, 247, 252), // 11 inactive border
    qRgb(171, 171, 171), // 12 application workspace
    qRgb(0, 120, 215),   // 13 highlight
    qRgb(255, 255, 255), // 14 highlight text
    qRgb(240, 240, 240), // 15 button face
    qRgb(160, 160, 160), // 16 button shadow
    qRgb(109, 109, 109), // 17 grey text
    qRgb(0, 0, 0),       // 18 button text
    qRgb(0, 0, 0),       // 19 inactive caption text
    qRgb(255, 255, 255), // 20 button highlight
    qRgb(105, 105, 105), // 21 3D dark shadow
    qRgb(227, 227, 227), // 22 3D light
    qRgb(0, 0, 0),       // 23 tooltip text
    qRgb(255, 255, 225), // 24 tooltip background
    qRgb(0, 0, 0),       // 25 unused
    qRgb(0, 102, 204),   // 26 hot-tracked item
    qRgb(185, 209, 234), // 27 active caption gradient
    qRgb(215, 228, 242), // 28 inactive caption gradient
    qRgb(51, 153, 255),  // 29 menu highlight
    qRgb(240, 240, 240), // 30 menu bar
};

int smaller(int a, int b) {
    return a < b ? a : b;
}
int larger(int a, int b) {
    return a > b ? a : b;
}

QColor shifted(const QColor& color, int step) {
    const auto component = [step](int value) { return larger(0, smaller(255, value + step)); };
    return QColor(component(color.red()), component(color.green()), component(color.blue()));
}

} // namespace

QColor ResolveColor(std::int32_t color) {
    const auto bits = static_cast<std::uint32_t>(color);
    if ((bits >> 24) == 0xFF) {
        const std::uint32_t index = bits & 0xFF;
        return index < kSystemColors.size() ? QColor(kSystemColors[index]) : QColor(Qt::black);
    }
    return QColor(int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF));
}

QColor LightenColor(const QColor& color) {
    return shifted(color, kEmbossStep);
}

QColor DarkenColor(const QColor& color) {
    return shifted(color, -kEmbossStep);
}

void DrawEmbossedText(QPainter& canvas, int x, int y, const QString& text) {
    // Only the glyphs are painted, so the copies show through each other's gaps; the mode
    // stays transparent for whatever the caller draws next.
    canvas.setBackgroundMode(Qt::TransparentMode);
    const QPen original = canvas.pen();
    const QColor color = original.color();
    // (x, y) is the top of the line box, as TextExtent measures it, not the baseline.
    const int ascent = canvas.fontMetrics().ascent();
    const auto drawAt = [&](int left, int top, const QColor& penColor) {
        QPen pen = original;
        pen.setColor(penColor);
        canvas.setPen(pen);
        canvas.drawText(QPoint(left, top + ascent), text);
    };
    drawAt(x, y, LightenColor(color));
    drawAt(x + 2, y + 2, DarkenColor(color));
    drawAt(x + 1, y + 1, color);
    canvas.setPen(original);
}

QSize TextExtent(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

} // namespace NewGraph

namespace mrl {
namespace {

// Far beyond any page; keeps a damaged settings value from asking for an absurd glyph size.
constexpr std::int64_t kLargestPixelSize = 32767;
constexpr int kDefaultPixelSize = 11;

// The pixel height of the em square: the size in points at 96 pixels per inch, rounded
// half up, as the stored height is derived from it. A size of 0 falls back to the height.
int pixelSizeOf(const StoredFont& font) {
    const std::int64_t points = font.size < 0 ? -std::int64_t{font.size} : font.size;
    std::int64_t pixels = (points * kFontPixelsPerInch + 36) / 72;
    if (pixels == 0)
        pixels = font.height < 0 ? -std::int64_t{font.height} : font.height;
    if (pixels == 0)
        return kDefaultPixelSize;
    return static_cast<int>(std::min(pixels, kLargestPixelSize));
}

} // namespace

QFont toQFont(const StoredFont& font) {
    QFont result(font.name);
    result.setPixelSize(pixelSizeOf(font));
    result.setBold((font.style & kStyleBold) != 0);
    result.setItalic((font.style & kStyleItalic) != 0);
    result.setUnderline((font.style & kStyleUnderline) != 0);
    result.setStrikeOut((font.style & kStyleStrikeOut) != 0);
    if (font.pitch == FontPitch::Fixed) {
        result.setFixedPitch(true);
        result.setStyleHint(QFont::TypeWriter);
    }
    return result;
}

} // namespace mrl
