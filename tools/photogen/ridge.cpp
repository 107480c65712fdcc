// Mountain and hill ridges: a crest line of peaks or rounded hills, rock faces lit from the
// sun's side, gullies, snow near the summits, haze with distance and mist in the valleys.
#include "photogen/terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "photogen/noise.h"

namespace mrl::photogen {
namespace {

struct Peak {
    float u;    // position across, height units
    float apex; // height of the summit, fraction of the height (smaller is higher)
    float left; // fall of the crest per height unit on each side
    float right;
    float skew; // the spur below the summit leans this much per height unit
};

struct Crest {
    float v;         // crest height, fraction of the height
    int peak;        // the summit whose faces lie below this column, -1 for none
    float slope = 0; // positive where the crest falls to the right
};

class RidgeModel {
public:
    RidgeModel(const RidgeStyle& ridge, int width, float unit, std::uint32_t seed)
        : ridge_(ridge), width_(width), unit_(unit), seed_(seed) {
        Rng rng(seed + 31);
        const float spacing = 1.0f / ridge.frequency;
        const float span = static_cast<float>(width) / unit;
        for (float u = -spacing * rng.unit(); u < span + spacing;
             u += spacing * rng.range(0.5f, 1.3f)) {
            // Slopes of 20 to 45 degrees on screen, as mountains seen from afar show.
            const float rise = ridge.amplitude * rng.range(0.2f, 1.0f);
            peaks_.push_back({u, ridge.baseY - rise, rng.range(0.35f, 1.0f), rng.range(0.35f, 1.0f),
                              rng.range(-0.5f, 0.5f)});
        }
    }

    Crest crestAt(int x) const {
        const float u = static_cast<float>(x) / unit_;
        Crest best{1e9f, -1};
        for (size_t i = 0; i < peaks_.size(); ++i) {
            const Peak& p = peaks_[i];
            const float v = p.apex + (u < p.u ? (p.u - u) * p.left : (u - p.u) * p.right);
            if (v < best.v)
                best = {v, static_cast<int>(i)};
        }
        const float jagged = ridge_.amplitude * 0.25f *
                             (fbm(u * ridge_.frequency * 8.0f, 0.5f, seed_ + 3, 4) - 0.5f);
        const float soft = ridge_.baseY - ridge_.amplitude *
                                              (fbm(u * ridge_.frequency, 0.5f, seed_, 3) - 0.5f) *
                                              3.0f;
        best.v = mix(soft, best.v + jagged, ridge_.sharpness);
        // A headland or a lone hill: the crest falls away at the ends of its extent.
        const float xf = static_cast<float>(x) / static_cast<float>(width_);
        const float inside = smoothStep(ridge_.from, ridge_.from + 0.2f, xf) *
                             (1.0f - smoothStep(ridge_.to - 0.2f, ridge_.to, xf));
        best.v += (1.0f - inside) * (1.0f - inside) * 0.8f;
        return best;
    }

    // +1 on the face right of the summit's spur, -1 on the left, blended across the spur.
    float faceSide(const Crest& crest, float u, float v) const {
        if (crest.peak < 0)
            return 0.0f;
        const Peak& p = peaks_[static_cast<size_t>(crest.peak)];
        const float spur = p.u + (v - p.apex) * p.skew;
        return std::clamp((u - spur) / 0.006f, -1.0f, 1.0f);
    }

private:
    RidgeStyle ridge_;
    int width_;
    float unit_;
    std::uint32_t seed_;
    std::vector<Peak> peaks_;
};

// Ribs and gullies that run down the faces, leaning outward from the summit, as a height
// field to be lit.
float gullies(const RidgeStyle& ridge, float u, float v, float lean, std::uint32_t seed) {
    const float f = ridge.frequency;
    const float a = u + lean * (v - ridge.baseY) * 0.6f;
    return ridged(a * f * 9.0f, v * f * 1.8f, seed + 5, 4);
}

float rockLight(const RidgeStyle& ridge, const RidgeModel& model, const Crest& crest, float u,
                float v, std::uint32_t seed) {
    const float side = model.faceSide(crest, u, v);
    const float e = 0.0015f;
    const float across =
        (gullies(ridge, u + e, v, side, seed) - gullies(ridge, u - e, v, side, seed)) / (2.0f * e);
    const float grain = fbm(u * 70.0f, v * 70.0f, seed + 6, 2);
    float light = 0.72f + 0.36f * side * ridge.lightFromRight * ridge.sharpness;
    // Rounded hills have no ribs; their light comes from the lie of the crest.
    light += ridge.texture * ridge.sharpness *
             std::clamp(across * ridge.lightFromRight * 0.03f, -0.3f, 0.3f);
    light += (1.0f - ridge.sharpness) *
             std::clamp(crest.slope * ridge.lightFromRight * 2.0f, -0.25f, 0.25f) *
             std::exp(-(v - crest.v) / 0.03f);
    light += ridge.texture * (1.0f - ridge.sharpness) * 0.3f *
             (fbm(u * 12.0f, v * 30.0f, seed + 11, 3) - 0.5f);
    light += ridge.texture * 0.16f * (grain - 0.5f);
    return std::max(0.12f, light);
}

// Forest climbs the lower slopes up to a ragged tree line.
Color forestBelow(const RidgeStyle& ridge, Color rock, float u, float below, std::uint32_t seed) {
    if (ridge.forest <= 0.0f)
        return rock;
    const float line = ridge.forest * (0.7f + 0.6f * fbm(u * 8.0f, 0.5f, seed + 9, 3));
    const float trees = smoothStep(line, line + 0.02f, below);
    const float clumps = fbm(u * 90.0f, below * 90.0f, seed + 10, 2);
    return mixColor(rock, ridge.forestColour * (0.7f + 0.6f * clumps), trees);
}

Color snowOn(const RidgeStyle& ridge, Color rock, float light, float u, float v, float below,
             std::uint32_t seed) {
    // Snow lies on the summits down to a ragged line, and lower in the gullies.
    const float height = ridge.baseY - v; // positive above the ridge's mean crest
    const float line = ridge.snow * (fbm(u * 6.0f, v * 4.0f, seed + 7, 4) - 0.5f) * 2.0f;
    const float ribs = ridged(u * ridge.frequency * 9.0f, v * ridge.frequency * 1.8f, seed + 5, 3);
    const float reach = height - line + (ribs - 0.5f) * ridge.snow * 2.0f - ridge.snow * 0.2f;
    const float snowy = smoothStep(-0.004f, 0.004f, reach) *
                        (1.0f - smoothStep(ridge.snow * 2.0f, ridge.snow * 3.0f, below));
    const Color snowColour = Color{0.9f, 0.93f, 0.98f} * std::min(1.1f, light + 0.25f);
    return mixColor(rock, snowColour, snowy);
}

} // namespace

float ridgeCrest(const RidgeStyle& ridge, int x, int width, float unit, std::uint32_t seed) {
    return RidgeModel(ridge, width, unit, seed).crestAt(x).v * unit;
}

void paintRidge(Canvas& canvas, const RidgeStyle& ridge, std::uint32_t seed) {
    const float h = canvas.unit();
    const RidgeModel model(ridge, canvas.width(), h, seed);
    for (int x = 0; x < canvas.width(); ++x) {
        Crest crest = model.crestAt(x);
        crest.slope = (model.crestAt(x + 6).v - model.crestAt(x - 6).v) * h / 12.0f;
        const float top = crest.v * h;
        const float u = static_cast<float>(x) / h;
        for (int y = std::max(0, static_cast<int>(std::floor(top))); y < canvas.height(); ++y) {
            const float v = static_cast<float>(y) / h;
            const float below = v - crest.v;
            const float light = rockLight(ridge, model, crest, u, v, seed);
            Color c = forestBelow(ridge, ridge.colour * light, u, below, seed);
            if (ridge.turf > 0.0f) {
                const float edge = ridge.turf * (0.5f + fbm(u * 30.0f, 0.2f, seed + 12, 3));
                c = mixColor(c, ridge.turfColour * (0.6f + 0.5f * light),
                             1.0f - smoothStep(edge * 0.8f, edge, below));
            }
            if (ridge.snow > 0.0f)
                c = snowOn(ridge, c, light, u, v, below, seed);
            const float mist = ridge.valleyMist * smoothStep(0.0f, 0.25f, below);
            c = mixColor(c, ridge.haze,
                         clamp01(ridge.hazeAmount + (1.0f - ridge.hazeAmount) * mist));
            // The crest pixel is covered only partly.
            canvas.blend(x, y, c, clamp01(static_cast<float>(y + 1) - top));
        }
    }
}

} // namespace mrl::photogen
