// Meadows, and water with reflections.
#include "photogen/terrain.h"

#include <algorithm>
#include <cmath>

#include "photogen/noise.h"

namespace mrl::photogen {

namespace {

// Grass seen in perspective: blades a pixel or two wide far off, long and broad near the viewer.
float grassBlades(int x, int y, float depth, std::uint32_t seed) {
    // At depth 0 a noise cell is 1.2 wide and 5 long, at depth 1 it is 5.2 by 45, so blades
    // lengthen faster than they widen.
    const float bladeWidth = 1.2f + 4.0f * depth;
    const float bladeLength = 5.0f + 40.0f * depth;
    const float fine =
        valueNoise(static_cast<float>(x) / bladeWidth, static_cast<float>(y) / bladeLength, seed);
    const float clumps = fbm(static_cast<float>(x) / (bladeWidth * 6.0f),
                             static_cast<float>(y) / (bladeLength * 1.5f), seed + 1, 2);
    return 0.55f * fine + 0.45f * clumps;
}

} // namespace

void paintMeadow(Canvas& canvas, const MeadowStyle& meadow, std::uint32_t seed) {
    const float h = canvas.unit();
    const float scale = h / 1200.0f; // blade sizes are set for a picture 1200 pixels high
    for (int x = 0; x < canvas.width(); ++x) {
        const float u = static_cast<float>(x) / h;
        // Rows count downward, so the minus lifts the edge where the noise is above 0.5: noise
        // 0.75 with roll 0.02 raises it by 0.01 of h.
        const float edge =
            (meadow.topY - meadow.roll * (fbm(u * 1.2f, 0.3f, seed, 3) - 0.5f) * 2.0f) * h;
        for (int y = std::max(0, static_cast<int>(edge)); y < canvas.height(); ++y) {
            const float v = static_cast<float>(y) / h;
            const float depth = clamp01((static_cast<float>(y) - edge) / (h - edge + 1.0f));
            // Dividing by scale ties the blades to the picture, not to its pixels: at h 2400,
            // columns 100 and 101 both read blade column 50.
            const float blades =
                grassBlades(static_cast<int>(static_cast<float>(x) / scale),
                            static_cast<int>(static_cast<float>(y) / scale), depth, seed + 3);
            const float patches = fbm(u * 2.5f, v * 7.0f, seed + 4, 4);
            Color c = mixColor(meadow.far, meadow.near, depth);
            c = mixColor(c, meadow.dry, smoothStep(0.55f, 0.8f, patches) * 0.5f);
            c = c * (0.7f + 0.55f * blades);
            if (meadow.flowers > 0.0f) {
                const float size = (1.5f + 6.0f * depth * depth) * scale;
                const int cx = static_cast<int>(static_cast<float>(x) / size);
                const int cy = static_cast<int>(static_cast<float>(y) / size);
                // Pixels that fall into the same cell share one hash, so a flower is a small block
                // of colour; patches makes flowers gather where the dry grass shows.
                if (hashUnit(cx, cy, seed + 9) < meadow.flowers * 0.04f * patches)
                    c = meadow.flowerColour * (0.8f + 0.4f * blades);
            }
            // Softens the edge: with the edge at 100.3, row 100 gets 0.7 cover and row 101 all of
            // it.
            canvas.blend(x, y, c, clamp01(static_cast<float>(y + 1) - edge));
        }
    }
}

namespace {

Color glitter(const WaterStyle& water, int x, int y, float dist, float width, std::uint32_t seed) {
    const float sx = water.sunX * width;
    // The path fans out toward the viewer: 0.0072 of the width at the shore, 0.072 at dist 0.4.
    const float spread = (0.04f + dist * 0.9f) * width * 0.18f;
    const float dx = std::fabs(static_cast<float>(x) - sx) / spread;
    if (dx > 1.5f)
        return {};
    const float chance = std::exp(-dx * dx * 2.0f) * 0.5f;
    const int cell = static_cast<int>(static_cast<float>(x) / (1.0f + dist * 4.0f));
    if (hashUnit(cell, y, seed + 21) < chance)
        return water.sunColor * (0.6f + 0.6f * (1.0f - dx / 1.5f));
    return {};
}

} // namespace

// Paint whatever should be mirrored first, as the reflection is read from the canvas itself.
void paintWater(Canvas& canvas, const WaterStyle& water, std::uint32_t seed) {
    const float h = canvas.unit();
    const int line = static_cast<int>(water.top * h);
    const int end = std::min(canvas.height(), static_cast<int>(water.bottom * h));
    // Rows above the line are only read, rows below only written, so no copy is needed.
    for (int y = line; y < end; ++y) {
        const float dist = static_cast<float>(y - line) / h;
        // Runs from about 67 at the shore to 1.9 at dist 0.5, so the noise changes fastest from
        // row to row far off; the 0.015 avoids a division by zero.
        const float depth = 1.0f / (dist + 0.015f); // waves shrink toward the far shore
        const float reflect = water.reflectivity * mix(0.92f, 0.5f, smoothStep(0.0f, 0.45f, dist));
        for (int x = 0; x < canvas.width(); ++x) {
            const float u = static_cast<float>(x) / h;
            const float wave = fbm(u * 6.0f, depth * 0.9f, seed, 3) - 0.5f;
            const float swell = fbm(u * 1.5f, depth * 0.25f, seed + 1, 2) - 0.5f;
            const int dx = static_cast<int>(wave * water.ripple * (2.0f + dist * 90.0f));
            const int dy = static_cast<int>((wave + swell) * water.ripple * (1.0f + dist * 60.0f));
            const int sy = std::clamp(2 * line - y - dy, 0, line - 1);
            Color c = canvas.sample(x + dx, sy) * reflect + water.tint * (1.0f - reflect);
            c = c * (1.0f + 0.25f * swell * water.ripple);
            // A negative sunX, the default, leaves the glitter out.
            if (water.sunX >= 0.0f)
                c = c + glitter(water, x, y, dist, static_cast<float>(canvas.width()), seed);
            canvas.at(x, y) = c;
        }
    }
}

} // namespace mrl::photogen
