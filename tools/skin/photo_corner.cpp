// Black paper photo corners: a triangular pocket over each corner of a photo.
#include "skin/skin_art.h"

#include <algorithm>
#include <cmath>

namespace mrl::skingen {
namespace {

constexpr int kShadow = 2; // room left on the right and bottom for the cast shadow
constexpr float kTipRadius = 3.0f;
constexpr int kSamples = 4; // per axis, for the coverage of edge pixels

struct Orientation {
    bool flipX;
    bool flipY;
};

Orientation orientationOf(Corner corner) {
    switch (corner) {
    case Corner::TopLeft:
        return {false, false};
    case Corner::TopRight:
        return {true, false};
    case Corner::BottomLeft:
        return {false, true};
    case Corner::BottomRight:
        return {true, true};
    }
    return {false, false};
}

// The pocket in its own frame: right angle at the origin, legs of length `leg` along both axes,
// the outer corner slightly rounded as cut paper is.
bool insidePocket(float u, float v, float leg) {
    if (u < 0.0f || v < 0.0f || u + v > leg)
        return false;
    if (u < kTipRadius && v < kTipRadius) {
        const float du = kTipRadius - u;
        const float dv = kTipRadius - v;
        return du * du + dv * dv <= kTipRadius * kTipRadius;
    }
    return true;
}

class Pocket {
public:
    Pocket(Corner corner, int size)
        : orientation_(orientationOf(corner)), leg_(static_cast<float>(size - kShadow)) {}

    // Share of the pixel (x, y) of the piece that the pocket covers, 0..1.
    float coverage(int x, int y) const {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
            for (int sx = 0; sx < kSamples; ++sx) {
                const float px = static_cast<float>(x) + (sx + 0.5f) / kSamples;
                const float py = static_cast<float>(y) + (sy + 0.5f) / kSamples;
                hits += contains(px, py) ? 1 : 0;
            }
        }
        return static_cast<float>(hits) / (kSamples * kSamples);
    }

    // Distance, in pixels, from the point to the fold (the pocket's diagonal edge).
    float foldDistance(float px, float py) const {
        const float u = orientation_.flipX ? leg_ - px : px;
        const float v = orientation_.flipY ? leg_ - py : py;
        return (leg_ - u - v) / std::sqrt(2.0f);
    }

private:
    bool contains(float px, float py) const {
        const float u = orientation_.flipX ? leg_ - px : px;
        const float v = orientation_.flipY ? leg_ - py : py;
        return insidePocket(u, v, leg_);
    }

    Orientation orientation_;
    float leg_;
};

QRgb pocketColour(const Pocket& pocket, int x, int y, int size) {
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    // Satin black: a broad sheen from the top left, and the rolled fold catching the light.
    const float sheen = 1.0f - (px + py) / (2.0f * static_cast<float>(size));
    float level = 24.0f + 30.0f * sheen * sheen;
    const float fold = pocket.foldDistance(px, py);
    if (fold < 1.2f)
        level += 95.0f * (1.2f - fold) / 1.2f;
    else if (fold < 3.0f)
        level += 14.0f * (3.0f - fold) / 1.8f;
    const int v = std::clamp(static_cast<int>(std::lround(level)), 0, 255);
    return qRgb(v, std::max(0, v - 1), std::max(0, v - 3));
}

// Shadow on whatever lies below: solid next to the pocket, then every other pixel, so that it
// reads as a soft edge although a keyed bitmap has no partial transparency.
bool shadowPixel(const Pocket& pocket, int x, int y) {
    const bool near = pocket.coverage(x - 1, y - 1) >= 0.5f;
    if (near)
        return true;
    const bool far = pocket.coverage(x - kShadow, y - kShadow) >= 0.5f;
    return far && ((x + y) % 2 == 0);
}

} // namespace

QImage makePhotoCorner(Corner corner, int size) {
    const Pocket pocket(corner, size);
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            if (pocket.coverage(x, y) >= 0.5f)
                row[x] = pocketColour(pocket, x, y, size);
            else if (shadowPixel(pocket, x, y))
                row[x] = qRgb(38, 34, 30);
            else
                row[x] = kCornerKey;
        }
    }
    // The key colour is read from the bottom-left pixel; the rounded tip keeps it outside the
    // pocket, but make it certain for every orientation.
    image.setPixel(0, size - 1, kCornerKey);
    return image;
}

} // namespace mrl::skingen
