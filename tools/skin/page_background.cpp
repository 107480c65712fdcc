// The album page background: cover edge, page-block edge, paper grain and spine shadow.
#include "skin/skin_art.h"

#include <algorithm>
#include <cmath>

#include "photogen/noise.h"

namespace mrl::skingen {
namespace {

using photogen::clamp01;
using photogen::fbm;
using photogen::hashUnit;
using photogen::mix;
using photogen::smoothStep;

constexpr std::uint32_t kSeed = 20250601U;
constexpr int kCoverBand = 14; // leather visible around the page block
constexpr int kBlockEdge = 6;  // edges of the stacked pages
constexpr float kCornerRadius = 11.0f;

struct Rgb {
    float r, g, b;
};

Rgb scaled(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

QRgb toQRgb(Rgb c) {
    auto channel = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 254); };
    // 254 at most: pure white is the key colour and must stay the rounded corners' own.
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

// Outside the rounded outer corners of the cover (top-left and bottom-left of the left page).
bool outsideCover(int x, int y, int height) {
    const float cx = kCornerRadius;
    const float cy =
        y < height / 2 ? kCornerRadius : static_cast<float>(height - 1) - kCornerRadius;
    const bool inCornerBox =
        x < kCornerRadius && (y < kCornerRadius || y > height - 1 - kCornerRadius);
    if (!inCornerBox)
        return false;
    const float dx = static_cast<float>(x) + 0.5f - cx;
    const float dy = static_cast<float>(y) + 0.5f - (cy + 0.5f);
    return dx * dx + dy * dy > kCornerRadius * kCornerRadius;
}

Rgb leather(int x, int y) {
    const Rgb base{92.0f, 44.0f, 36.0f};
    const float grain = fbm(x * 0.35f, y * 0.35f, kSeed + 1, 3);
    const float pores = hashUnit(x, y, kSeed + 2);
    const float k = 0.78f + 0.34f * grain + 0.06f * (pores - 0.5f);
    return scaled(base, k);
}

// Distance of a pixel from the outer edge of the page block, negative inside the cover band.
int blockDepth(int x, int y, int height) {
    return std::min({x, y, height - 1 - y}) - kCoverBand;
}

Rgb pageBlockEdge(int depth, int x, int y) {
    // Thin alternating lines: the edges of the pages under the open one.
    const Rgb edge{226.0f, 214.0f, 190.0f};
    const float line = (depth % 2 == 0) ? 0.93f : 0.84f;
    const float jitter = 0.03f * (fbm(x * 0.05f, y * 0.05f, kSeed + 3, 2) - 0.5f);
    return scaled(edge, line + jitter - 0.02f * static_cast<float>(kBlockEdge - depth));
}

float spineShade(int x, int width) {
    const float d = static_cast<float>(width - 1 - x);
    return 1.0f - 0.30f * std::exp(-d / 14.0f) - 0.16f * std::exp(-d / 90.0f) -
           0.04f * std::exp(-d / 300.0f);
}

Rgb paper(int x, int y, int width, int height) {
    const Rgb base{246.0f, 238.0f, 219.0f};
    const float mottle = fbm(x * 0.012f, y * 0.012f, kSeed + 4, 4) - 0.5f;
    const float fibres = fbm(x * 0.09f, y * 0.5f, kSeed + 5, 2) - 0.5f;
    const float tooth = hashUnit(x, y, kSeed + 6) - 0.5f;
    float k = 1.0f + 0.035f * mottle + 0.018f * fibres + 0.022f * tooth;
    // The page darkens a little toward its outer edges, as paper seen at an angle does.
    const float u = static_cast<float>(x) / static_cast<float>(width);
    const float v = static_cast<float>(y) / static_cast<float>(height) * 2.0f - 1.0f;
    k *= 1.0f - 0.05f * (1.0f - smoothStep(0.0f, 0.25f, u)) - 0.04f * v * v * v * v;
    k *= spineShade(x, width);
    Rgb c = scaled(base, k);
    // The shade of the gutter is warmer than the open paper.
    c.b *= mix(0.94f, 1.0f, clamp01(static_cast<float>(width - 1 - x) / 60.0f));
    return c;
}

// The page block casts a soft shadow onto the cover just outside it.
float coverOcclusion(int depth) {
    return 1.0f - 0.45f * std::exp(static_cast<float>(depth + 1) / 2.5f);
}

} // namespace

QImage makePageBackground(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (outsideCover(x, y, height)) {
                row[x] = kPageKey;
                continue;
            }
            const int depth = blockDepth(x, y, height);
            Rgb c;
            if (depth < 0)
                c = scaled(leather(x, y), coverOcclusion(depth) * std::sqrt(spineShade(x, width)));
            else if (depth < kBlockEdge)
                c = scaled(pageBlockEdge(depth, x, y), spineShade(x, width));
            else
                c = paper(x, y, width, height);
            row[x] = toQRgb(c);
        }
    }
    return image;
}

} // namespace mrl::skingen
