// Stand-in faces for the font names that stored albums ask for.
#pragma once

namespace mrl {

// Registers installed faces for "MS Sans Serif" and "Arial" (Liberation Sans) and for
// "Comic Sans MS" (Comfortaa, which has Cyrillic letters). Call once before any text is
// measured; calling again does no harm.
void registerFontSubstitutes();

} // namespace mrl
