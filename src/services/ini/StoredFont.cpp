// Height and size of a stored font: two views of one quantity at 96 pixels per inch.
#include "services/ini/StoredFont.h"

#include <cstdint>

namespace mrl {
namespace {

// a * b / c rounded to the nearest integer, halves away from zero, with a 64-bit
// intermediate; -1 when the result does not fit in 32 bits, as the system routine the
// stored fonts were made with does.
std::int32_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t product = a * b;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + c / 2) / c;
    const std::int64_t result = product < 0 ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<std::int32_t>(result);
}

// Negation that wraps for the one value whose negation does not fit.
std::int32_t negate(std::int32_t value) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

} // namespace

void StoredFont::setSize(int points) {
    size = points;
    height = negate(mulDiv(points, kFontPixelsPerInch, 72));
}

void StoredFont::setHeight(int pixels) {
    height = pixels;
    size = mulDiv(-static_cast<std::int64_t>(pixels), 72, kFontPixelsPerInch);
}

} // namespace mrl
