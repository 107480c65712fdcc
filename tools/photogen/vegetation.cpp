// Conifers as tiered cones with ragged edges; broad-leaved trees as clusters of leafy balls.
#include "photogen/vegetation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "photogen/noise.h"

namespace mrl::photogen {
namespace {

// Draws trees over a scene already on the canvas, fading them into the haze after they are lit. A
// line of conifers is first scattered from the seed, then sorted and painted tree by tree; a
// single conifer goes straight to the same row-by-row painter. A broad-leaved tree gets its trunk
// first, then a crown of overlapping balls laid over it. The public functions turn the style's
// fractions into pixels, so Conifer and Ball hold pixels.
struct Conifer {
    float x;
    float base;
    float height;
    std::uint32_t id;
};

void paintConifer(Canvas& canvas, const ConiferStyle& style, const Conifer& tree) {
    const int top = static_cast<int>(tree.base - tree.height);
    const float tiers = 5.0f + static_cast<float>(tree.id % 4);
    for (int y = std::max(0, top); y < std::min(canvas.height(), static_cast<int>(tree.base));
         ++y) {
        const float t = (static_cast<float>(y) - (tree.base - tree.height)) / tree.height;
        // Climbs from 0 to 1 down each tier and drops back at the next, which makes the outline
        // widen and snap in: 6 tiers at t 0.25 give 1.5, so tier is 0.5.
        const float tier = t * tiers - std::floor(t * tiers);
        const float ragged = 0.8f + 0.4f * valueNoise(static_cast<float>(y) * 0.35f, 0.0f, tree.id);
        const float half =
            tree.height * 0.2f * std::pow(t, 0.9f) * (0.7f + 0.3f * tier) * ragged + 0.6f;
        const int left = static_cast<int>(std::floor(tree.x - half));
        const int right = static_cast<int>(std::ceil(tree.x + half));
        for (int x = std::max(0, left); x <= std::min(canvas.width() - 1, right); ++x) {
            const float across = (static_cast<float>(x) - tree.x) / half;
            // Soft sides: with half 5, a pixel 5.2 from the axis gets 0.3 cover and one within 4.5
            // gets all.
            const float cover = clamp01(half + 0.5f - std::fabs(static_cast<float>(x) - tree.x));
            const float needles =
                hashUnit(x, y, tree.id) * 0.25f +
                fbm(static_cast<float>(x) * 0.4f, static_cast<float>(y) * 0.4f, tree.id, 2) * 0.5f;
            // across is negative left of the axis, so a lightFromRight of -1 brightens that side;
            // subtracting tier darkens the lower, wider part of each tier.
            const float light =
                0.55f + 0.35f * across * style.lightFromRight + needles - 0.35f * tier;
            Color c = style.colour * std::max(0.2f, light);
            c = mixColor(c, style.haze, style.hazeAmount);
            canvas.blend(x, y, c, cover);
        }
    }
}

} // namespace

void paintConifers(Canvas& canvas, const ConiferStyle& style, std::uint32_t seed) {
    const float h = canvas.unit();
    Rng rng(seed);
    std::vector<Conifer> trees;
    // Starts one spacing left of the picture and runs one past it, so trees cut by the frame
    // appear too. spacing must be above 0, or x never advances.
    for (float x = -style.spacing * h; x < canvas.width() + style.spacing * h;) {
        // The order of the draws matters: height, base, id, step. An added or moved draw changes
        // the whole line for a given seed.
        const float height = rng.range(style.minHeight, style.maxHeight) * h;
        const float base = (style.baseY + rng.range(-style.baseJitter, style.baseJitter)) * h;
        trees.push_back({x, base, height, static_cast<std::uint32_t>(rng.next())});
        x += style.spacing * h * rng.range(0.4f, 1.6f);
    }
    // Farther (higher-standing) trees first, so nearer ones overlap them.
    std::sort(trees.begin(), trees.end(),
              [](const Conifer& a, const Conifer& b) { return a.base < b.base; });
    // Undergrowth goes in before the trees, from the highest row a base can have, and overwrites
    // what was there; turn fillBelow off to keep the ground.
    if (style.fillBelow) {
        const int from = static_cast<int>((style.baseY - style.baseJitter) * h);
        for (int y = std::max(0, from); y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const float n =
                    fbm(static_cast<float>(x) * 0.08f, static_cast<float>(y) * 0.08f, seed + 3, 3);
                canvas.at(x, y) =
                    mixColor(style.colour * (0.35f + 0.5f * n), style.haze, style.hazeAmount);
            }
        }
    }
    for (const Conifer& tree : trees)
        paintConifer(canvas, style, tree);
}

// The seed becomes the tree's id, so it sets the tiers and the ragged edge. Only colour, haze and
// light are read from the style.
void paintConiferAt(Canvas& canvas, const ConiferStyle& style, float x, float base, float height,
                    std::uint32_t seed) {
    const float h = canvas.unit();
    paintConifer(canvas, style,
                 {x * static_cast<float>(canvas.width()), base * h, height * h, seed});
}

namespace {

struct Ball {
    float x, y, r;
};

// Leaf texture: clumps of leaves with dark gaps between them.
float leafLight(float x, float y, float unit, std::uint32_t seed) {
    const float clumps = fbm(x / unit * 90.0f, y / unit * 90.0f, seed, 3);
    return smoothStep(0.3f, 0.7f, clumps);
}

void paintCrown(Canvas& canvas, const RoundTreeStyle& style, const std::vector<Ball>& balls,
                std::uint32_t seed) {
    const float h = canvas.unit();
    // The box allows 1.3 radii, since edge below reaches 1.25 at noise 1. With no balls the
    // minimum stays above the maximum and nothing is drawn.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Ball& b : balls) {
        minX = std::min(minX, b.x - b.r * 1.3f);
        maxX = std::max(maxX, b.x + b.r * 1.3f);
        minY = std::min(minY, b.y - b.r * 1.3f);
        maxY = std::max(maxY, b.y + b.r * 1.3f);
    }
    for (int y = std::max(0, static_cast<int>(minY));
         y < std::min(canvas.height(), static_cast<int>(maxY)); ++y) {
        for (int x = std::max(0, static_cast<int>(minX));
             x < std::min(canvas.width(), static_cast<int>(maxX)); ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const float edge = 0.75f + 0.5f * fbm(fx / h * 40.0f, fy / h * 40.0f, seed + 1, 3);
            float best = -1.0f; // largest "height" over the balls, like a sphere's surface
            float shade = 0.0f;
            for (const Ball& b : balls) {
                const float dx = (fx - b.x) / (b.r * edge);
                const float dy = (fy - b.y) / (b.r * edge);
                const float d2 = dx * dx + dy * dy;
                if (d2 >= 1.0f)
                    continue;
                // Height of a unit sphere at this point: dx 0.6 and dy 0 give 0.8. The highest
                // ball wins, so balls meet in creases.
                const float z = std::sqrt(1.0f - d2);
                if (z > best) {
                    best = z;
                    // dy is negative above the centre, so tops are lighter: dx 0, dy -0.6 and z
                    // 0.8 give about 0.76, the same spot below the centre 0.43.
                    shade =
                        0.45f + 0.45f * (dx * 0.5f * style.lightFromRight - dy * 0.6f + z * 0.4f);
                }
            }
            if (best < 0.0f)
                continue;
            const float leaves = leafLight(fx, fy, h, seed + 2);
            Color c = style.leaves * std::max(0.12f, shade * (0.55f + 0.7f * leaves));
            c = mixColor(c, style.haze, style.hazeAmount);
            canvas.blend(x, y, c, clamp01(best * 6.0f));
        }
    }
}

} // namespace

void paintRoundTree(Canvas& canvas, const RoundTreeStyle& style, std::uint32_t seed) {
    const float h = canvas.unit();
    const float x0 = style.x * static_cast<float>(canvas.width());
    const float base = style.baseY * h;
    const float height = style.height * h;
    const float trunkTop = base - height * 0.45f;
    const float trunkHalf = height * 0.035f;
    for (int y = std::max(0, static_cast<int>(trunkTop));
         y < std::min(canvas.height(), static_cast<int>(base)); ++y) {
        const float widen =
            1.0f +
            0.6f * smoothStep(0.7f, 1.0f, (static_cast<float>(y) - trunkTop) / (base - trunkTop));
        for (int x = static_cast<int>(x0 - trunkHalf * widen);
             x <= static_cast<int>(x0 + trunkHalf * widen); ++x) {
            const float across = (static_cast<float>(x) - x0) / (trunkHalf * widen);
            const float bark =
                fbm(static_cast<float>(x) * 0.5f, static_cast<float>(y) * 0.05f, seed + 4, 2);
            Color c = style.trunk * (0.6f + 0.5f * across * style.lightFromRight + 0.4f * bark);
            canvas.blend(x, y, mixColor(c, style.haze, style.hazeAmount), 1.0f);
        }
    }
    Rng rng(seed);
    std::vector<Ball> balls;
    // The crown's centre lies above the trunk's top: for base 840 and height 300 the trunk starts
    // at row 705, the centre is at 654 and crownR is 108.
    const float crownY = base - height * 0.62f;
    const float crownR = height * 0.36f;
    for (int i = 0; i < 9; ++i) {
        const float a = rng.range(0.0f, 6.2832f);
        const float d = rng.range(0.0f, 0.6f) * crownR;
        // The offsets reach farther sideways than up and down, which flattens the crown.
        balls.push_back({x0 + std::cos(a) * d * 1.1f, crownY + std::sin(a) * d * 0.8f,
                         crownR * rng.range(0.45f, 0.7f)});
    }
    paintCrown(canvas, style, balls, seed);
}

} // namespace mrl::photogen
