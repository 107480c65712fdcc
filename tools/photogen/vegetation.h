// Tree painters: lines of conifers and single broad-leaved trees.
#pragma once

#include <cstdint>

#include "photogen/canvas.h"

namespace mrl::photogen {

struct ConiferStyle {
    float baseY = 0.6f; // where the trunks stand, fraction of the height
    float baseJitter = 0.01f;
    float minHeight = 0.05f; // tree heights, fractions of the height
    float maxHeight = 0.12f;
    float spacing = 0.015f; // mean distance between trees, fraction of the height
    Color colour;
    Color haze;
    float hazeAmount = 0.0f;
    float lightFromRight = 1.0f;
    bool fillBelow = true; // undergrowth from the bases down to the bottom of the picture
};

struct RoundTreeStyle {
    float x = 0.5f;      // trunk position, fraction of the width
    float baseY = 0.7f;  // foot of the trunk, fraction of the height
    float height = 0.3f; // whole tree, fraction of the height
    Color leaves;
    Color trunk = {0.22f, 0.17f, 0.12f};
    Color haze;
    float hazeAmount = 0.0f;
    float lightFromRight = 1.0f;
};

void paintConifers(Canvas& canvas, const ConiferStyle& style, std::uint32_t seed);
// One conifer standing at x (fraction of the width) on base, height (fractions of the height).
void paintConiferAt(Canvas& canvas, const ConiferStyle& style, float x, float base, float height,
                    std::uint32_t seed);
void paintRoundTree(Canvas& canvas, const RoundTreeStyle& style, std::uint32_t seed);

} // namespace mrl::photogen
