// Land and water painters: mountain and hill ridges, meadows, reflecting water.
#pragma once

#include <cstdint>

#include "photogen/canvas.h"

namespace mrl::photogen {

struct RidgeStyle {
    float baseY = 0.5f;          // mean height of the crest line, fraction of the height
    float amplitude = 0.1f;      // how far the crest rises and falls around baseY
    float frequency = 1.5f;      // crest features per height unit
    float sharpness = 0.7f;      // 0 rounded hills .. 1 sharp ridged peaks
    Color colour;                // the land's own colour near the viewer
    Color haze;                  // the air's colour that distance mixes in
    float hazeAmount = 0.0f;     // 0 near .. 1 lost in the haze
    float valleyMist = 0.0f;     // mist that gathers below the crest
    float snow = 0.0f;           // depth of snow below the crest, fraction of the height
    float texture = 1.0f;        // strength of rock and gully texture
    float lightFromRight = 1.0f; // +1 sun on the right, -1 on the left
    float forest = 0.0f;         // depth below the crest where forest begins; 0 for none
    Color forestColour = {0.16f, 0.26f, 0.17f};
    float turf = 0.0f; // depth of the grass that caps the crest; 0 for none
    Color turfColour = {0.36f, 0.48f, 0.2f};
    float from = -1.0f; // the ridge's extent across the picture, fractions of the width;
    float to = 2.0f;    // outside it the crest sinks below the picture
};

struct MeadowStyle {
    float topY = 0.7f;  // where the meadow starts, fraction of the height
    float roll = 0.02f; // gentle rise and fall of its edge
    Color far;          // grass colour at the far edge
    Color near;         // grass colour at the bottom of the picture
    Color dry = {0.72f, 0.66f, 0.36f};
    float flowers = 0.0f; // density of flower specks, 0..1
    Color flowerColour = {0.95f, 0.9f, 0.3f};
};

// Crest line of a ridge in pixels for column x of a picture `width` pixels wide.
float ridgeCrest(const RidgeStyle& ridge, int x, int width, float unit, std::uint32_t seed);

void paintRidge(Canvas& canvas, const RidgeStyle& ridge, std::uint32_t seed);
void paintMeadow(Canvas& canvas, const MeadowStyle& meadow, std::uint32_t seed);

struct WaterStyle {
    float top = 0.6f;    // the shore line seen across the water, fraction of the height
    float bottom = 1.0f; // where the water ends
    Color tint = {0.10f, 0.22f, 0.28f};
    float ripple = 1.0f;       // strength of the wave distortion
    float reflectivity = 1.0f; // 1 for a still lake, less for the open sea
    float sunX = -1.0f;        // column of the sun's glitter path as a fraction of the width
    Color sunColor = {1.0f, 0.9f, 0.7f};
};

// Mirrors what lies above the water line into the water, with waves and depth colour.
void paintWater(Canvas& canvas, const WaterStyle& water, std::uint32_t seed);

} // namespace mrl::photogen
