// Sky gradient, sun and clouds, lit from the sun's side.
#include "photogen/sky.h"

#include <algorithm>
#include <cmath>

#include "photogen/noise.h"

namespace mrl::photogen {

// Paints only down to the horizon and two rows more, which hides rounding at the join. Anything
// lower is left for the scene to cover.
void paintSky(Canvas& canvas, const SkyStyle& sky) {
    const float h = canvas.unit();
    const float sunX = sky.sunX * static_cast<float>(canvas.width());
    const float sunY = sky.sunY * h;
    const int bottom = std::min(canvas.height(), static_cast<int>(sky.horizonY * h) + 2);
    for (int y = 0; y < bottom; ++y) {
        const float t = clamp01(static_cast<float>(y) / (sky.horizonY * h));
        // The power holds the zenith's colour longer: half way down, only 0.29 of the horizon's
        // colour is mixed in.
        const Color base = mixColor(sky.zenith, sky.horizon, std::pow(t, 1.8f));
        for (int x = 0; x < canvas.width(); ++x) {
            const float dx = (static_cast<float>(x) - sunX) / h;
            const float dy = (static_cast<float>(y) - sunY) / h;
            const float d = std::sqrt(dx * dx + dy * dy);
            // A wide halo and a core of 0.18 its size add up to 1.8 times the glow at the sun's
            // centre.
            const float glow = sky.glow * (std::exp(-d / sky.glowSize) +
                                           0.8f * std::exp(-d / (sky.glowSize * 0.18f)));
            Color c = base + sky.sunColor * glow;
            if (sky.sunRadius > 0.0f) {
                // The disc's edge is a ramp 1.5 pixels wide, at 0.5 exactly on the radius.
                const float edge = clamp01((sky.sunRadius - d) * h / 1.5f + 0.5f);
                c = mixColor(c, Color{1.0f, 0.98f, 0.92f} + sky.sunColor * 0.3f, edge);
            }
            canvas.at(x, y) = c;
        }
    }
}

namespace {

// Cloud density in [0, 1] at a point of the sky, with perspective: clouds shrink and flatten
// toward the bottom of their band, which lies nearer the horizon.
float cloudDensity(float u, float v, float p, const CloudStyle& clouds, std::uint32_t seed) {
    const float depth = 1.0f + 1.8f * p * p;
    const float nx = u * clouds.scale * depth * 0.85f;
    const float ny = v * clouds.scale * depth * 1.5f;
    const float warp = fbm(nx * 0.5f, ny * 0.5f, seed + 77, 3) - 0.5f;
    return fbm(nx + warp * 1.5f, ny + warp, seed, 6, 0.5f);
}

} // namespace

void paintClouds(Canvas& canvas, const CloudStyle& clouds, const SkyStyle& sky,
                 std::uint32_t seed) {
    const float h = canvas.unit();
    const int top = std::max(0, static_cast<int>(clouds.top * h));
    const int bottom = std::min(canvas.height(), static_cast<int>(clouds.bottom * h));
    const float band = std::max(1.0f, static_cast<float>(bottom - top));
    // More cover lowers the bar: 0.4 gives a threshold of 0.6, with clouds fading in between
    // densities 0.58 and 0.74.
    const float threshold = 1.0f - clouds.cover;
    const float sunU = sky.sunX * canvas.aspect();
    for (int y = top; y < bottom; ++y) {
        const float p = static_cast<float>(y - top) / band;
        // Clouds fade in over the first 12 percent of the band and out over the last 20, so its
        // limits do not show as lines.
        const float fade = smoothStep(0.0f, 0.12f, p) * (1.0f - smoothStep(0.8f, 1.0f, p));
        for (int x = 0; x < canvas.width(); ++x) {
            const float u = static_cast<float>(x) / h;
            const float v = static_cast<float>(y) / h;
            const float n = cloudDensity(u, v, p, clouds, seed);
            const float alpha = smoothStep(threshold - 0.02f, threshold + 0.14f, n) * fade;
            if (alpha <= 0.003f)
                continue;
            // More cloud between this point and the sun means this side lies in shadow.
            const float du = sunU - u;
            const float dv = sky.sunY - v;
            // The floor avoids a division by zero at the sun itself.
            const float len = std::max(0.001f, std::sqrt(du * du + dv * dv));
            // Keeping the same p and seed leaves the direction towards the sun as the only
            // difference between the samples.
            const float n2 =
                cloudDensity(u + du / len * 0.02f, v + dv / len * 0.02f, p, clouds, seed);
            // A density 0.05 higher towards the sun takes 0.35 off the light; the last term
            // darkens thick cloud further.
            const float light = clamp01(0.7f + (n - n2) * 7.0f - (n - threshold) * 1.2f);
            Color c = mixColor(clouds.shade, clouds.lit, light);
            // Thin cloud edges glow near the sun.
            const float nearSun = std::exp(-len / 0.2f);
            c = c + sky.sunColor * (nearSun * 0.5f * (1.0f - alpha));
            canvas.blend(x, y, c, alpha * clouds.opacity);
        }
    }
}

} // namespace mrl::photogen
