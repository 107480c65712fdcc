// A waterfall between rock walls, falling into a pool (an upright picture).
#include "photogen/scenes.h"

#include <algorithm>
#include <cmath>

#include "photogen/noise.h"
#include "photogen/sky.h"
#include "photogen/terrain.h"
#include "photogen/vegetation.h"

namespace mrl::photogen {
namespace {

// Paints the scene from back to front: sky, clouds, conifers, rock walls with the fall, pool,
// spray and finally boulders in the lower corners. The order matters because later steps draw over
// earlier ones. paintWaterfall sets up one Falls in pixels, and the helpers for the walls, the
// falling water and the spray share it so that their shapes line up. The steps use different
// offsets of the seed, which keeps their noise patterns apart.
struct Falls {
    float centre;  // pixels
    float lip;     // top of the fall, pixels
    float pool;    // surface of the pool, pixels
    float halfTop; // half width at the lip, pixels
    float halfBottom;
};

float cliffTop(int x, const Canvas& canvas, const Falls& falls, std::uint32_t seed) {
    const float h = canvas.unit();
    const float u = static_cast<float>(x) / h;
    const float notch =
        std::exp(-std::pow((static_cast<float>(x) - falls.centre) / (falls.halfTop * 2.2f), 2.0f));
    const float edge = 0.27f * h + 0.05f * h * (fbm(u * 4.0f, 0.7f, seed, 4) - 0.5f);
    return edge + notch * (falls.lip - 0.25f * h);
}

// The square root widens the fall quickly below the lip and slowly near the pool: a quarter of the
// way down, it is already halfway between the two widths. The clamp keeps the root's input from
// going negative, and the wobble stays within 4 percent.
float fallHalfWidth(float y, const Falls& falls, std::uint32_t seed) {
    const float t = clamp01((y - falls.lip) / (falls.pool - falls.lip));
    const float wobble = 1.0f + 0.08f * (valueNoise(y * 0.02f, 0.0f, seed) - 0.5f);
    return mix(falls.halfTop, falls.halfBottom, std::sqrt(t)) * wobble;
}

Color rockPixel(float x, float y, const Falls& falls, float h, std::uint32_t seed) {
    const float u = x / h;
    const float v = y / h;
    // A low frequency across and a high one down stretch the noise into level bands; the cracks
    // use the reverse and run upright.
    const float strata = ridged(u * 3.0f, v * 22.0f, seed + 1, 4);
    const float cracks = ridged(u * 14.0f, v * 5.0f, seed + 2, 3);
    const float grain = fbm(u * 80.0f, v * 80.0f, seed + 3, 2);
    // The walls turn toward the fall: the left wall faces right into the light.
    const float side = (x - falls.centre) / (falls.halfBottom * 3.0f);
    const float facing = side < 0.0f ? 0.15f : -0.2f;
    // With middling noise and no crack, the left wall gets 0.77 and the right 0.42. Only crack
    // values above 0.75 darken the rock.
    float light = 0.62f + facing + 0.3f * (strata - 0.5f) -
                  0.35f * smoothStep(0.75f, 0.95f, cracks) + 0.15f * (grain - 0.5f);
    Color c = rgb(104, 96, 86) * std::max(0.1f, light);
    // Moss on the ledges, thicker near the spray.
    // Moss and ferns on the ledges, thicker near the spray.
    const float moss = fbm(u * 22.0f, v * 40.0f, seed + 4, 5) +
                       0.12f * std::exp(-std::fabs(side) * 1.5f) + 0.25f * (strata - 0.5f);
    const float tufts = fbm(u * 160.0f, v * 160.0f, seed + 9, 2);
    c = mixColor(c, rgb(64, 100, 42) * (0.45f + 0.8f * tufts),
                 smoothStep(0.52f, 0.68f, moss) * 0.8f);
    return c;
}

Color fallPixel(float x, float y, float h, std::uint32_t seed) {
    const float u = x / h;
    const float v = y / h;
    // Noise that changes fast across and slowly down gives long vertical threads of water.
    const float streaks = fbm(u * 90.0f, v * 3.0f, seed + 5, 4);
    const float churn = fbm(u * 25.0f, v * 25.0f, seed + 6, 3);
    // Can reach 1.22, so channels may pass 1 until a later step clamps them.
    const float light = 0.62f + 0.45f * streaks + 0.15f * churn;
    return Color{0.86f, 0.92f, 0.95f} * light;
}

void paintCliffsAndFall(Canvas& canvas, const Falls& falls, std::uint32_t seed) {
    const float h = canvas.unit();
    for (int x = 0; x < canvas.width(); ++x) {
        const float top = cliffTop(x, canvas, falls, seed);
        // Runs slightly past the pool line so that no gap opens between the walls and the water
        // painted later.
        for (int y = std::max(0, static_cast<int>(top)); y < static_cast<int>(falls.pool) + 2;
             ++y) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            Color c = rockPixel(fx, fy, falls, h, seed);
            if (fy >= falls.lip) {
                const float half = fallHalfWidth(fy, falls, seed);
                // Positive inside the water and negative outside. The noise moves this border by
                // up to a quarter of the half width, and alpha then fades over 0.01 h, or 10
                // pixels at a height of 1000.
                const float edge = half - std::fabs(fx - falls.centre);
                const float ragged =
                    (fbm(fx / h * 60.0f, fy / h * 8.0f, seed + 7, 3) - 0.5f) * half * 0.5f;
                const float alpha = clamp01((edge + ragged) / (0.01f * h));
                c = mixColor(c, fallPixel(fx, fy, h, seed), alpha * 0.95f);
            }
            // Softens the top edge: with top at 300.25, row 300 is covered by 0.75 and the rows
            // below fully.
            canvas.blend(x, y, c, clamp01(fy + 1.0f - top));
        }
    }
}

// Spray where the water lands: white haze that thins upward and outward.
void paintSpray(Canvas& canvas, const Falls& falls, std::uint32_t seed) {
    const float h = canvas.unit();
    // At 0.2 h above the pool dy is -2.5, where exp(-6.25) is about 0.002, so the start of the
    // haze does not show as a line.
    for (int y = static_cast<int>(falls.pool - 0.2f * h); y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = (static_cast<float>(x) - falls.centre) / (falls.halfBottom * 2.5f);
            const float dy = (static_cast<float>(y) - falls.pool) / (0.08f * h);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float puff = fbm(static_cast<float>(x) / h * 12.0f,
                                   static_cast<float>(y) / h * 12.0f, seed + 8, 4);
            const float alpha = std::exp(-d * d) * (0.35f + 0.8f * puff);
            canvas.blend(x, y, rgb(236, 242, 244), clamp01(alpha));
        }
    }
}

} // namespace

void paintWaterfall(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    const float h = canvas.unit();
    const float w = static_cast<float>(canvas.width());
    SkyStyle sky{rgb(70, 120, 190), rgb(200, 218, 232), 0.3f, 0.7f, 0.05f};
    paintSky(canvas, sky);
    CloudStyle clouds;
    clouds.cover = 0.45f;
    clouds.bottom = 0.25f;
    paintClouds(canvas, clouds, sky, seed + 1);
    ConiferStyle trees;
    trees.baseY = 0.3f;
    trees.minHeight = 0.04f;
    trees.maxHeight = 0.1f;
    trees.spacing = 0.012f;
    trees.colour = rgb(38, 68, 44);
    trees.haze = rgb(180, 200, 214);
    trees.hazeAmount = 0.1f;
    paintConifers(canvas, trees, seed + 2);

    const Falls falls{w * rng.range(0.45f, 0.55f), 0.3f * h, 0.78f * h, 0.07f * w, 0.12f * w};
    paintCliffsAndFall(canvas, falls, seed + 3);
    WaterStyle pool;
    // Must agree with the 0.78 h given to falls.pool, or the foot of the walls and the water line
    // drift apart.
    pool.top = 0.78f;
    pool.tint = rgb(24, 56, 52);
    pool.ripple = 2.5f;
    pool.reflectivity = 0.55f;
    paintWater(canvas, pool, seed + 4);
    paintSpray(canvas, falls, seed + 5);

    RidgeStyle boulders{0.92f, 0.03f, 3.0f, 0.3f, rgb(84, 80, 70), rgb(200, 210, 214), 0.0f, 0.0f};
    // Starting far outside the picture keeps the crest at full height at the left edge; it falls
    // away between 0.15 and 0.35 of the width. The second ridge mirrors this, rising from 0.72 to
    // 0.92.
    boulders.from = -1.0f;
    boulders.to = 0.35f;
    paintRidge(canvas, boulders, seed + 6);
    boulders.from = 0.72f;
    boulders.to = 2.0f;
    boulders.baseY = 0.9f;
    paintRidge(canvas, boulders, seed + 7);
}

} // namespace mrl::photogen
