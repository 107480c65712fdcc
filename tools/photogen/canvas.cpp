// Canvas storage, blending and conversion to and from QImage.
#include "photogen/canvas.h"

#include <algorithm>
#include <cmath>

namespace mrl::photogen {

// Keeps the picture as one row-major array of float colours, black at first. Painters change
// pixels through blend, which composite also uses for layers made elsewhere, and toImage rounds
// the result to 8 bits. Channels may go above 1 in between, since blend does not clamp them but
// toImage does.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

Color Canvas::sample(int x, int y) const {
    return at(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
}

void Canvas::blend(int x, int y, Color c, float alpha) {
    if (!contains(x, y) || alpha <= 0.0f)
        return;
    Color& p = at(x, y);
    p = mixColor(p, c, std::min(alpha, 1.0f));
}

void Canvas::composite(const QImage& layer) {
    // Format_ARGB32 holds straight alpha, so the colour can be mixed at its own strength;
    // premultiplied values would be scaled by alpha twice and darken soft edges.
    const QImage src = layer.convertToFormat(QImage::Format_ARGB32);
    const int w = std::min(width_, src.width());
    const int h = std::min(height_, src.height());
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(row[x]);
            if (a == 0)
                continue;
            blend(x, y, rgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])), a / 255.0f);
        }
    }
}

QImage Canvas::toImage() const {
    QImage image(width_, height_, QImage::Format_RGB32);
    auto channel = [](float v) {
        return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255);
    };
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const Color& c = at(x, y);
            row[x] = qRgb(channel(c.r), channel(c.g), channel(c.b));
        }
    }
    return image;
}

} // namespace mrl::photogen
