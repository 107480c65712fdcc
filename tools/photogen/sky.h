// Sky painters: the gradient with the sun and its glow, and layered clouds.
#pragma once

#include <cstdint>

#include "photogen/canvas.h"

namespace mrl::photogen {

struct SkyStyle {
    Color zenith;
    Color horizon;
    float horizonY = 0.6f;  // fraction of the height where the sky meets the land
    float sunX = 0.7f;      // fraction of the width
    float sunY = 0.3f;      // fraction of the height
    float sunRadius = 0.0f; // fraction of the height; 0 hides the disc (sun behind haze)
    Color sunColor = {1.0f, 0.95f, 0.85f};
    float glow = 0.35f;     // strength of the light around the sun
    float glowSize = 0.25f; // fraction of the height
};

struct CloudStyle {
    float cover = 0.45f; // share of the sky covered, 0..1
    float top = 0.0f;    // band of the sky that holds clouds, fractions of the height
    float bottom = 0.5f;
    float scale = 2.5f; // cloud features per height unit near the top of the band
    Color lit = {1.0f, 1.0f, 1.0f};
    Color shade = {0.62f, 0.66f, 0.74f};
    float opacity = 0.95f;
};

void paintSky(Canvas& canvas, const SkyStyle& sky);
void paintClouds(Canvas& canvas, const CloudStyle& clouds, const SkyStyle& sky, std::uint32_t seed);

} // namespace mrl::photogen
