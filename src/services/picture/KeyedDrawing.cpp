/*
 * Draws by testing each source pixel against the key and writing only those that differ. The alpha
 * byte is forced to 0xFF before the test, so a key must be opaque too, as bottomLeftColor makes
 * it; otherwise nothing would match.
 */
#include "services/picture/KeyedDrawing.h"

#include <algorithm>
#include <vector>

#include "services/page/PageGeometry.h"

namespace mrl {

QRgb bottomLeftColor(const QImage& picture) {
    return picture.pixel(0, picture.height() - 1) | 0xFF000000u;
}

void drawKeyed(QImage& target, const QImage& source, QPoint at, QRgb key) {
    // Without an overlap this is an empty rectangle, whose bottom lies above its top, so the loops
    // don't run.
    const QRect visible = QRect(at, source.size()).intersected(target.rect());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const QRgb pixel = from[x - at.x()] | 0xFF000000u;
            if (pixel != key)
                to[x] = pixel;
        }
    }
}

void stretchKeyed(QImage& target, const QImage& source, QRect area, bool mirrored, QRgb key) {
    if (source.isNull() || area.isEmpty())
        return;
    const QRect visible = area.intersected(target.rect());
    if (visible.isEmpty())
        return;
    std::vector<int> sourceColumn(visible.width());
    for (int x = visible.left(); x <= visible.right(); ++x) {
        // Offsets count from the edge of `area`, not of `visible`, so clipping doesn't shift the
        // picture. Mirrored, an area over columns 10 to 13 gives x = 10 offset 3.
        const int offset = mirrored ? area.right() - x : x - area.left();
        sourceColumn[x - visible.left()] = stretchSource(offset, area.width(), source.width());
    }
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const int sourceRow = stretchSource(y - area.top(), area.height(), source.height());
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y)) + visible.left();
        for (int column = 0; column < visible.width(); ++column) {
            const QRgb pixel = from[sourceColumn[column]] | 0xFF000000u;
            if (pixel != key)
                to[column] = pixel;
        }
    }
}

} // namespace mrl
