/*
 * Blends each colour sample with the page colour by the pixel's alpha and drops the alpha; 8-bit
 * and 16-bit input share one integer formula that yields 8-bit output.
 */
#include "services/picture/AlphaOverPage.h"

namespace mrl {
namespace {

// value * alpha + page * (1 - alpha), rounded, in the sample's own scale.
inline std::uint8_t over(std::uint32_t value, std::uint32_t alpha, std::uint32_t page,
                         std::uint32_t max) {
    const std::uint64_t mixed = std::uint64_t(value) * alpha + std::uint64_t(page) * (max - alpha);
    // Half the divisor is added to round to nearest: value 10, alpha 200 on page 255 with max 255
    // mixes to 16025, which is 62.84 and gives 63. With 16-bit samples the product with 255
    // exceeds 32 bits.
    return static_cast<std::uint8_t>((mixed * 255 + std::uint64_t(max) * max / 2) /
                                     (std::uint64_t(max) * max));
}

} // namespace

void alphaOverPage(const std::uint8_t* from, std::uint8_t* to, int count) {
    const std::uint32_t page[3] = {std::uint32_t(kPageColor.red()),
                                   std::uint32_t(kPageColor.green()),
                                   std::uint32_t(kPageColor.blue())};
    for (int i = 0; i < count; ++i, from += 4, to += 3) {
        // Opaque samples are copied, which equals what over() gives for them.
        const std::uint32_t alpha = from[3];
        for (int c = 0; c < 3; ++c)
            to[c] = alpha == 255 ? from[c] : over(from[c], alpha, page[c], 255);
    }
}

void alphaOverPage16(const std::uint16_t* from, std::uint8_t* to, int count) {
    // Widens the page colour to the sample scale, as 255 * 257 = 65535.
    const std::uint32_t page[3] = {std::uint32_t(kPageColor.red()) * 257,
                                   std::uint32_t(kPageColor.green()) * 257,
                                   std::uint32_t(kPageColor.blue()) * 257};
    for (int i = 0; i < count; ++i, from += 4, to += 3) {
        for (int c = 0; c < 3; ++c)
            to[c] = over(from[c], from[3], page[c], 65535);
    }
}

} // namespace mrl
