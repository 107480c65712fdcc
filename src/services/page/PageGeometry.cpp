/*
 * Turns the page size, the layout distances and a photo's size into integer positions in logical
 * pixels, then maps those to device pixels. The box comes first, the fitted size follows from it,
 * and the photo's place and the corner pieces follow from both. No state is kept, and nothing is
 * clamped, so sizes and positions may come out negative.
 */
#include "services/page/PageGeometry.h"

#include <cmath>

namespace mrl {
namespace {
// Rounds to the nearest integer with exact halves going to the even neighbour (the default
// floating-point rounding mode).
int roundHalfEven(long double value) {
    return static_cast<int>(std::nearbyintl(value));
}
} // namespace

QSize photoBoxSize(QSize page, const PageLayout& layout) {
    return {page.width() / 2 - layout.outer - layout.inner,
            page.height() - layout.top - layout.bottom};
}

QPoint photoBoxOrigin(QSize page, const PageLayout& layout, int side) {
    return side == 0 ? QPoint(layout.outer, layout.top)
                     : QPoint(page.width() / 2 + layout.inner, layout.top);
}

QSize fittedPhotoSize(QSize photo, QSize box) {
    // Only one side is matched to the box: 1000 x 900 in a 400 x 300 box becomes 400 x 360.
    const bool landscape = photo.width() > photo.height();
    // The quotient in extended precision, then kept as a double: the products below start
    // from the stored double, which decides cases like 600 x 800 into a 566 high box.
    const double scale =
        landscape ? static_cast<double>(static_cast<long double>(box.width()) / photo.width())
                  : static_cast<double>(static_cast<long double>(box.height()) / photo.height());
    const long double storedScale = scale;
    return {roundHalfEven(photo.width() * storedScale),
            roundHalfEven(photo.height() * storedScale)};
}

QRect photoRectInBox(QSize fitted, QSize box) {
    // Each half is truncated separately, unlike in cornerAnchor: box 400 and photo 301 give 50
    // here, 49 there.
    const int left = box.width() / 2 - fitted.width() / 2;
    const int top = box.height() / 2 - fitted.height() / 2;
    return {left, top, fitted.width(), fitted.height()};
}

QPoint cornerAnchor(QPoint boxOrigin, QSize box, QSize fitted) {
    return {boxOrigin.x() + (box.width() - fitted.width()) / 2,
            boxOrigin.y() + (box.height() - fitted.height()) / 2};
}

std::array<QPoint, 4> cornerPiecePositions(QPoint anchor, QSize fitted, int overhang,
                                           const std::array<QSize, 4>& pieceSizes) {
    const int left = anchor.x() - overhang;
    const int top = anchor.y() - overhang;
    // Right and bottom lie one past the last pixel, so subtracting a piece's size makes it end
    // there.
    const int right = anchor.x() + fitted.width() + overhang;
    const int bottom = anchor.y() + fitted.height() + overhang;
    return {QPoint(left, top), QPoint(right - pieceSizes[1].width(), top),
            QPoint(left, bottom - pieceSizes[2].height()),
            QPoint(right - pieceSizes[3].width(), bottom - pieceSizes[3].height())};
}

int toDevice(int logical, double ratio) {
    return ratio == 1.0 ? logical : static_cast<int>(std::lround(logical * ratio));
}

QPoint toDevice(QPoint logical, double ratio) {
    return {toDevice(logical.x(), ratio), toDevice(logical.y(), ratio)};
}

QRect toDevice(QRect logical, double ratio) {
    const QPoint topLeft = toDevice(logical.topLeft(), ratio);
    // Rounding the width alone could make neighbours overlap: at 1.5, x 1 width 1 maps to 2..3,
    // and a neighbour at 2 starts at 3.
    const QPoint end =
        toDevice(logical.topLeft() + QPoint(logical.width(), logical.height()), ratio);
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

int centredTextX(int pageWidth, int side, int width) {
    const int centre = pageWidth / 4 + (side == 0 ? 0 : pageWidth / 2);
    // Text wider than the half page starts outside it: page 1000, text 600 gives -50 on the left.
    return centre - width / 2;
}

} // namespace mrl
