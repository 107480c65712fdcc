// The scenes the photo generator can paint; each draws a whole picture without finishing.
#pragma once

#include <cstdint>

#include "photogen/canvas.h"

namespace mrl::photogen {

void paintMountainLake(Canvas& canvas, std::uint32_t seed);
void paintMeadowHills(Canvas& canvas, std::uint32_t seed);
void paintSunset(Canvas& canvas, std::uint32_t seed);
void paintSeaside(Canvas& canvas, std::uint32_t seed);
void paintLighthouse(Canvas& canvas, std::uint32_t seed);
void paintWaterfall(Canvas& canvas, std::uint32_t seed);
void paintForest(Canvas& canvas, std::uint32_t seed);
void paintSunflower(Canvas& canvas, std::uint32_t seed);

} // namespace mrl::photogen
