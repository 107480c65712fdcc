// Landscapes: mountains over a lake, rolling summer hills, a sunset over water.
#include "photogen/scenes.h"

#include "photogen/noise.h"
#include "photogen/sky.h"
#include "photogen/terrain.h"
#include "photogen/vegetation.h"

namespace mrl::photogen {

namespace {

// The far ridge goes first so that the middle one overlaps it. The light is +1 for a sun on the
// right and -1 for the left.
void paintMountains(Canvas& canvas, Color haze, float light, std::uint32_t seed) {
    // The braces fill the fields by position, so reordering RidgeStyle would change the look of
    // each ridge here without a compile error among the floats.
    RidgeStyle far{0.3f, 0.12f, 1.6f, 0.9f, rgb(104, 98, 96), haze, 0.3f, 0.3f, 0.06f};
    far.forest = 0.12f;
    far.lightFromRight = light;
    paintRidge(canvas, far, seed);
    RidgeStyle mid{0.46f, 0.05f, 1.8f, 0.4f, rgb(66, 86, 70), haze, 0.25f, 0.45f};
    mid.texture = 0.6f;
    mid.lightFromRight = light;
    paintRidge(canvas, mid, seed + 1);
}

// The far shore's forest, the lake, the near bank and two tall spruces framing the view.
void paintLakeShore(Canvas& canvas, Color haze, float light, std::uint32_t seed) {
    ConiferStyle forest;
    // Base plus jitter comes to 0.579, just short of the 0.58 where the water begins.
    forest.baseY = 0.575f;
    forest.baseJitter = 0.004f;
    forest.minHeight = 0.03f;
    forest.maxHeight = 0.07f;
    forest.spacing = 0.009f;
    forest.colour = rgb(40, 70, 48);
    forest.haze = haze;
    forest.hazeAmount = 0.22f;
    forest.lightFromRight = light;
    paintConifers(canvas, forest, seed);

    WaterStyle water;
    water.top = 0.58f;
    water.tint = rgb(28, 58, 70);
    water.ripple = 0.6f;
    paintWater(canvas, water, seed + 1);

    MeadowStyle shore;
    shore.topY = 0.9f;
    shore.roll = 0.03f;
    shore.far = rgb(96, 118, 52);
    shore.near = rgb(70, 96, 36);
    shore.flowers = 0.5f;
    paintMeadow(canvas, shore, seed + 2);

    // The copy keeps the haze colour and light direction of the far forest; only the colour and
    // the amount of haze change, as these trees stand close by.
    ConiferStyle near = forest;
    near.colour = rgb(30, 58, 36);
    near.hazeAmount = 0.0f;
    const float side = light > 0.0f ? 0.08f : 0.92f; // on the shaded side, away from the sun
    paintConiferAt(canvas, near, side, 0.97f, 0.62f, seed + 3);
    // The second spruce steps towards the middle on either side: 0.08 is followed by 0.15, and
    // 0.92 by 0.85.
    paintConiferAt(canvas, near, side + (light > 0.0f ? 0.07f : -0.07f), 0.95f, 0.42f, seed + 4);
}

} // namespace

void paintMountainLake(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    // This one choice sets both the sun's place in the sky and the light's sign for ridges and
    // trees, which have to agree.
    const bool sunRight = rng.unit() < 0.6f;
    SkyStyle sky{rgb(62, 112, 184), rgb(196, 216, 232), 0.56f, sunRight ? 0.82f : 0.18f, 0.08f};
    sky.glow = 0.22f;
    paintSky(canvas, sky);
    CloudStyle clouds;
    clouds.cover = rng.range(0.35f, 0.5f);
    clouds.bottom = 0.42f;
    // The clouds blend over the sky and take their shading from its sun, so they need the same
    // style and must follow paintSky.
    paintClouds(canvas, clouds, sky, seed + 1);
    const Color haze = rgb(176, 196, 216);
    const float light = sunRight ? 1.0f : -1.0f;
    paintMountains(canvas, haze, light, seed + 2);
    // The helpers add their own offsets to the seed. The mountains use seed + 2 and + 3, the shore
    // seed + 4 to + 8, so a new layer needs an offset outside these.
    paintLakeShore(canvas, haze, light, seed + 4);
}

namespace {

// Two rows of rolling hills with a few trees standing on the nearer one.
void paintHills(Canvas& canvas, Rng& rng, std::uint32_t seed) {
    const Color haze = rgb(186, 204, 220);
    RidgeStyle far{0.45f, 0.09f, 1.4f, 0.1f, rgb(70, 110, 84), haze, 0.4f, 0.15f};
    far.texture = 0.3f;
    paintRidge(canvas, far, seed + 2);
    RidgeStyle hills{0.55f, 0.07f, 1.3f, 0.0f, rgb(112, 150, 64), haze, 0.12f, 0.0f};
    hills.texture = 0.25f;
    paintRidge(canvas, hills, seed + 3);
    for (int i = 0; i < 6; ++i) {
        RoundTreeStyle tree;
        tree.x = rng.range(0.05f, 0.95f);
        tree.baseY = rng.range(0.56f, 0.6f);
        tree.height = rng.range(0.04f, 0.07f);
        tree.leaves = rgb(58, 92, 40);
        tree.haze = haze;
        tree.hazeAmount = 0.15f;
        // Offsets 10 to 15 keep the trees clear of the hills, meadow and oak, which use 2 to 5.
        paintRoundTree(canvas, tree, seed + 10 + static_cast<std::uint32_t>(i));
    }
}

} // namespace

void paintMeadowHills(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    SkyStyle sky{rgb(70, 128, 200), rgb(206, 224, 238), 0.5f, rng.range(0.2f, 0.8f), 0.05f};
    sky.glow = 0.18f;
    paintSky(canvas, sky);
    CloudStyle clouds;
    clouds.cover = rng.range(0.4f, 0.55f);
    clouds.bottom = 0.47f;
    clouds.scale = 2.0f;
    paintClouds(canvas, clouds, sky, seed + 1);

    // The hills come before the meadow, whose top at 0.64 lies below the small trees' bases at
    // 0.56 to 0.6.
    paintHills(canvas, rng, seed);
    MeadowStyle meadow;
    meadow.topY = 0.64f;
    meadow.roll = 0.05f;
    meadow.far = rgb(128, 160, 70);
    meadow.near = rgb(88, 122, 44);
    meadow.flowers = 1.0f;
    meadow.flowerColour = rgb(236, 222, 96);
    paintMeadow(canvas, meadow, seed + 4);
    RoundTreeStyle oak;
    oak.x = rng.range(0.6f, 0.75f);
    oak.baseY = 0.7f;
    oak.height = 0.42f;
    oak.leaves = rgb(62, 100, 40);
    paintRoundTree(canvas, oak, seed + 5);
}

void paintSunset(Canvas& canvas, std::uint32_t seed) {
    Rng rng(seed);
    // The sky and the water both take this value, so the light on the water stays under the sun.
    const float sunX = rng.range(0.4f, 0.6f);
    SkyStyle sky{rgb(52, 48, 104), rgb(255, 150, 70), 0.6f, sunX, 0.53f};
    // paintSky draws a disc only for a radius above zero. The sun's lower edge is at 0.53 + 0.035
    // = 0.565, still above the horizon at 0.6.
    sky.sunRadius = 0.035f;
    sky.sunColor = rgb(255, 170, 80);
    sky.glow = 0.55f;
    sky.glowSize = 0.3f;
    paintSky(canvas, sky);
    CloudStyle clouds;
    clouds.cover = 0.38f;
    clouds.top = 0.05f;
    clouds.bottom = 0.5f;
    clouds.scale = 3.0f;
    clouds.lit = rgb(255, 170, 130);
    clouds.shade = rgb(92, 64, 100);
    paintClouds(canvas, clouds, sky, seed + 1);

    const Color haze = rgb(190, 110, 100);
    RidgeStyle far{0.57f, 0.025f, 1.2f, 0.0f, rgb(80, 50, 80), haze, 0.55f, 0.0f};
    far.texture = 0.2f;
    paintRidge(canvas, far, seed + 2);
    RidgeStyle near{0.585f, 0.03f, 1.6f, 0.0f, rgb(40, 26, 44), haze, 0.25f, 0.0f};
    near.texture = 0.2f;
    near.to = 0.55f;
    paintRidge(canvas, near, seed + 3);

    WaterStyle water;
    water.top = 0.6f;
    water.tint = rgb(40, 30, 50);
    water.ripple = 0.7f;
    water.sunX = sunX;
    water.sunColor = rgb(255, 190, 110);
    paintWater(canvas, water, seed + 4);

    ConiferStyle silhouettes;
    silhouettes.colour = rgb(22, 16, 22);
    silhouettes.haze = haze;
    silhouettes.fillBelow = false;
    // The silhouettes are painted last because they stand in front of the water and the sky.
    paintConiferAt(canvas, silhouettes, 0.9f, 1.02f, 0.55f, seed + 5);
    paintConiferAt(canvas, silhouettes, 0.97f, 1.02f, 0.75f, seed + 6);
}

} // namespace mrl::photogen
