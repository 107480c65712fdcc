// Tone curve, vignette and film-like grain, applied last to every photo.
#include "photogen/finish.h"

#include <cmath>

#include "photogen/noise.h"

namespace mrl::photogen {

// Gives a picture its final look in one pass: pixels are tinted, darkened toward the corners,
// given hashed grain and put through the tone curve, which also clamps them to 0..1. Grain depends
// only on position and seed, so a writer working row by row can compute it without stored state.
float grainAt(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = hash2(x, y, seed);
    // Sum of three uniform bytes: close enough to a bell curve, and cheap.
    const int sum = static_cast<int>(h & 0xFF) + static_cast<int>((h >> 8) & 0xFF) +
                    static_cast<int>((h >> 16) & 0xFF);
    return (static_cast<float>(sum) - 382.5f) / 382.5f;
}

namespace {

float toneCurve(float v, float contrast) {
    v = clamp01(v);
    const float s = v * v * (3.0f - 2.0f * v);
    return mix(v, s, contrast);
}

} // namespace

void finishPhoto(Canvas& canvas, const FinishStyle& finish, std::uint32_t seed) {
    const float cx = static_cast<float>(canvas.width()) * 0.5f;
    const float cy = static_cast<float>(canvas.height()) * 0.5f;
    const float radius = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = (static_cast<float>(x) - cx) / radius;
            const float dy = (static_cast<float>(y) - cy) / radius;
            const float r2 = dx * dx + dy * dy;
            // r2 runs from 0 at the centre to 1 at a corner, so a strength of 0.3 leaves 1 - 0.36
            // = 0.64 of the light there.
            const float vignette = 1.0f - finish.vignette * r2 * r2 * 1.2f;
            Color c = canvas.at(x, y) * finish.warmth * vignette;
            const float grain = grainAt(x, y, seed) * finish.grain;
            // The shifted x draws a different hash; added to red and taken from blue, it tints the
            // grain slightly.
            const float chroma = grainAt(x + 7919, y, seed) * finish.grain * 0.3f;
            c = {toneCurve(c.r + grain + chroma, finish.contrast),
                 toneCurve(c.g + grain, finish.contrast),
                 toneCurve(c.b + grain - chroma, finish.contrast)};
            canvas.at(x, y) = c;
        }
    }
}

} // namespace mrl::photogen
