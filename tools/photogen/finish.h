// The camera's share of the look: tone curve, vignette and grain.
#pragma once

#include <cstdint>

#include "photogen/canvas.h"

namespace mrl::photogen {

struct FinishStyle {
    float contrast = 0.15f; // strength of the S-shaped tone curve
    float vignette = 0.3f;  // darkening in the corners, 0..1
    float grain = 0.018f;   // noise amplitude
    Color warmth = {1.0f, 1.0f, 1.0f};
};

void finishPhoto(Canvas& canvas, const FinishStyle& finish, std::uint32_t seed);

// Grain for one pixel, centred on 0 and roughly bell-shaped; shared with the streaming
// writer so that enlarged pictures keep a fine texture.
float grainAt(int x, int y, std::uint32_t seed);

} // namespace mrl::photogen
