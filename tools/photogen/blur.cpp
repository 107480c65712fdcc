// Separable box blur, three passes each way.
#include "photogen/blur.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mrl::photogen {
namespace {

// One running-sum pass over `count` pixels spaced `stride` apart.
void boxLine(QRgb* line, int count, int stride, int radius,
             std::vector<std::array<int, 4>>& scratch) {
    // The line is overwritten in place while the sum still needs original values behind the
    // current pixel, so they are copied first.
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QRgb p = line[i * stride];
        scratch[static_cast<size_t>(i)] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
    }
    std::array<int, 4> sum{};
    auto at = [&](int i) -> const std::array<int, 4>& {
        return scratch[static_cast<size_t>(std::clamp(i, 0, count - 1))];
    };
    // Positions beyond the ends repeat the edge pixel. For 10, 20, 30 and radius 1 the first sum
    // is 10 + 10 + 20 = 40, giving 13; the next adds 30 and drops 10, giving 20.
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c)
            sum[static_cast<size_t>(c)] += at(i)[static_cast<size_t>(c)];
    const int span = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        line[i * stride] = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
        for (int c = 0; c < 4; ++c)
            sum[static_cast<size_t>(c)] +=
                at(i + radius + 1)[static_cast<size_t>(c)] - at(i - radius)[static_cast<size_t>(c)];
    }
}

} // namespace

void blurLayer(QImage& layer, int radius) {
    if (radius < 1)
        return;
    // Premultiplied colour keeps transparent pixels from tinting their neighbours in the average,
    // and gives the four bytes per pixel that the stride below assumes.
    layer = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = layer.width();
    const int h = layer.height();
    auto* bits = reinterpret_cast<QRgb*>(layer.bits());
    const int stride = static_cast<int>(layer.bytesPerLine() / 4);
    std::vector<std::array<int, 4>> scratch;
    // Three passes at half the radius add up: radius 8 gives 4 per pass and a reach of 12 pixels.
    // Radius 1 would halve to 0, hence the minimum.
    const int passRadius = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + static_cast<ptrdiff_t>(y) * stride, w, 1, passRadius, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, passRadius, scratch);
    }
}

} // namespace mrl::photogen
