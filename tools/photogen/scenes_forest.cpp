// Inside a pine forest on a misty morning, with light falling through the trees.
#include "photogen/scenes.h"

#include <algorithm>
#include <cmath>

#include "photogen/noise.h"

namespace mrl::photogen {
namespace {

struct Light {
    float x; // pixels; the sun sits behind the trees above the picture
    float y;
};

void paintMist(Canvas& canvas, const Light& light) {
    const float h = canvas.unit();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = (static_cast<float>(x) - light.x) / h;
            const float dy = (static_cast<float>(y) - light.y) / h;
            // The glow is 1 at the sun and falls to about 0.37 half a unit away.
            const float glow = std::exp(-std::sqrt(dx * dx + dy * dy) / 0.5f);
            canvas.at(x, y) = mixColor(rgb(120, 140, 118), rgb(236, 236, 206), glow);
        }
    }
}

// Gives the pixel row where something at this depth meets the floor. Depth 1 is the far edge at
// 0.58 of the unit, depth 0.5 gives 0.655 and depth 0 gives 0.88.
float groundLine(float depth, float h) {
    return (0.58f + 0.3f * (1.0f - depth) * (1.0f - depth)) * h;
}

void paintFloor(Canvas& canvas, std::uint32_t seed) {
    const float h = canvas.unit();
    const int top = static_cast<int>(groundLine(1.0f, h));
    for (int y = top; y < canvas.height(); ++y) {
        // This inverts groundLine, so the two must change together: row 0.655 gives 0.25 under the
        // root and depth 0.5 again. The inner maximum guards the root on the first row, which is
        // truncated and may lie just above 0.58; the clamp holds depth at 0 below 0.88.
        const float depth =
            clamp01(1.0f - std::sqrt(std::max(0.0f, (static_cast<float>(y) / h - 0.58f) / 0.3f)));
        // Features shrink with distance, so the floor recedes.
        const float scale = 1.0f + 6.0f * depth;
        for (int x = 0; x < canvas.width(); ++x) {
            const float u = static_cast<float>(x) / h;
            const float v = static_cast<float>(y) / h;
            const float moss = fbm(u * 6.0f * scale, v * 18.0f * scale, seed, 5);
            const float litter = fbm(u * 90.0f * scale, v * 160.0f * scale, seed + 1, 2);
            const float speck = hashUnit(x, y, seed + 2);
            Color c = mixColor(rgb(92, 72, 48), rgb(84, 110, 52), smoothStep(0.4f, 0.65f, moss));
            c = c * (0.7f + 0.45f * litter + 0.1f * (speck - 0.5f));
            // The far floor fades into the mist already on the canvas, so paintMist has to come
            // first. At depth 1 only 15 percent of the floor's own colour remains.
            c = mixColor(c, canvas.at(x, y), depth * 0.85f);
            canvas.at(x, y) = c;
        }
    }
}

// The crowns far above: dark needles against the bright mist, with gaps of light.
void paintCanopy(Canvas& canvas, std::uint32_t seed) {
    const float h = canvas.unit();
    const int bottom = static_cast<int>(0.32f * h);
    for (int y = 0; y < std::min(bottom, canvas.height()); ++y) {
        const float v = static_cast<float>(y) / h;
        for (int x = 0; x < canvas.width(); ++x) {
            const float u = static_cast<float>(x) / h;
            // The bias falls from +0.15 at the top edge to -0.2 at 0.32 of the unit, so the crowns
            // thin out downwards instead of ending in a straight line.
            const float mass =
                fbm(u * 7.0f, v * 12.0f, seed, 5) + 0.35f * (1.0f - v / 0.32f) - 0.2f;
            const float alpha = smoothStep(0.42f, 0.55f, mass);
            if (alpha <= 0.0f)
                continue;
            const Color needles =
                rgb(40, 56, 36) * (0.7f + 0.6f * fbm(u * 120.0f, v * 120.0f, seed + 1, 2));
            canvas.blend(x, y, mixColor(needles, canvas.at(x, y), 0.45f), alpha);
        }
    }
}

void paintTrunk(Canvas& canvas, float x0, float depth, float width, std::uint32_t seed,
                const Light& light) {
    const float h = canvas.unit();
    const float base = groundLine(depth, h) + 0.01f * h;
    // The lean is a sideways shift for each pixel of height, with the foot fixed at x0. A lean of
    // 0.02 over a base at row 600 moves the top by 12 pixels.
    const float lean = (valueNoise(x0 * 0.01f, 0.0f, seed) - 0.5f) * 0.04f;
    const float haze = depth * 0.88f;
    for (int y = 0; y < std::min(canvas.height(), static_cast<int>(base)); ++y) {
        const float fy = static_cast<float>(y);
        const float cx = x0 + lean * (base - fy);
        // Roots flare out where the trunk meets the ground.
        const float flare =
            1.0f + 0.8f * std::pow(clamp01((fy - base * 0.93f) / (base * 0.07f)), 2.0f);
        // The half-width comes to about a quarter of the width passed in: 100 gives 25 at the top
        // and 29 at the foot, or about 52 there with the full flare.
        const float half = width * (0.5f + 0.08f * (fy / base)) * 0.5f * flare;
        for (int x = static_cast<int>(cx - half - 1.0f); x <= static_cast<int>(cx + half + 1.0f);
             ++x) {
            if (x < 0 || x >= canvas.width())
                continue;
            const float across = (static_cast<float>(x) - cx) / half;
            // Coverage softens the edge over one pixel. With a half-width of 10 it is full up to
            // 9.5 pixels from the axis, half at 10 and zero at 10.5.
            const float cover = clamp01(half + 0.5f - std::fabs(static_cast<float>(x) - cx));
            if (cover <= 0.0f)
                continue;
            const float bark = fbm(static_cast<float>(x) / h * 160.0f, fy / h * 18.0f, seed + 1, 3);
            // Runs from about -1 on the shaded edge to about +1 on the edge facing the sun,
            // whichever side that is.
            const float rim = light.x > cx ? across : -across;
            // Pine bark turns orange high up where the light reaches it.
            const Color barkColour = mixColor(rgb(58, 44, 34), rgb(150, 90, 52),
                                              smoothStep(0.6f, 0.1f, fy / base) * 0.6f);
            Color c = barkColour * (0.55f + 0.3f * rim + 0.5f * (bark - 0.5f) +
                                    0.25f * smoothStep(0.7f, 1.0f, rim));
            // Haze is taken from what already lies behind the trunk, so trunks must be painted
            // from far to near. The farthest take 88 percent of it, the nearest none.
            c = mixColor(c, canvas.sample(x, y), haze);
            canvas.blend(x, y, c, cover);
        }
    }
}

// Shafts of light from the sun through the mist.
void paintRays(Canvas& canvas, const Light& light, std::uint32_t seed) {
    const float h = canvas.unit();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = static_cast<float>(x) - light.x;
            const float dy = static_cast<float>(y) - light.y;
            // With dx as the first argument, zero points straight down. The sun is above the
            // picture, so dy stays positive and the angle never crosses the jump at half a turn,
            // which would show as a seam.
            const float angle = std::atan2(dx, dy);
            // Sampling by angle alone gives all points in one direction from the sun the same
            // value, which makes a shaft.
            const float shafts = smoothStep(0.55f, 0.85f, fbm(angle * 14.0f, 0.3f, seed, 3));
            const float dist = std::sqrt(dx * dx + dy * dy) / h;
            const float strength = shafts * std::exp(-dist * 0.9f) * 0.45f;
            canvas.at(x, y) = canvas.at(x, y) + rgb(255, 236, 180) * strength;
        }
    }
}

} // namespace

void paintForest(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    const float h = canvas.unit();
    const float w = static_cast<float>(canvas.width());
    const Light light{w * rng.range(0.55f, 0.75f), -0.15f * h};
    paintMist(canvas, light);
    paintFloor(canvas, seed + 1);
    // Far rows first; nearer trunks are wider, darker and stand lower.
    for (int row = 0; row < 7; ++row) {
        const float depth = 1.0f - static_cast<float>(row) / 6.0f;
        // The three farthest rows are already painted and pass behind the crowns; the trunks from
        // depth 0.5 onwards stand in front.
        if (row == 3)
            paintCanopy(canvas, seed + 3);
        // Far rows are denser: 18 trunks at depth 1, 11 at depth 0.5 and 4 at depth 0.
        const int count = static_cast<int>(4 + depth * 14.0f);
        for (int i = 0; i < count; ++i) {
            // Positions run 5 percent past both sides, so the picture's border can cut through
            // trunks.
            const float x = rng.range(-0.05f, 1.05f) * w;
            const float width =
                (0.012f + 0.07f * (1.0f - depth) * (1.0f - depth)) * h * rng.range(0.7f, 1.3f);
            paintTrunk(canvas, x, depth, width, static_cast<std::uint32_t>(rng.next()), light);
        }
    }
    // The shafts add light to the finished picture, so they come last and brighten floor, crowns
    // and trunks alike.
    paintRays(canvas, light, seed + 2);
}

} // namespace mrl::photogen
