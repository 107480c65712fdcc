// Percentage shades: integer arithmetic, so 127.5 becomes 128 exactly and never 127.
#include "services/page/ColorPercent.h"

#include <algorithm>

namespace NewGraph {
namespace {

// value * percent / 100 to the nearest integer, halves away from zero; both are non-negative.
int percentOf(int value, int percent) {
    return (value * percent + 50) / 100;
}

int clampedPercent(int percent) {
    return std::clamp(percent, 0, 100);
}

template <typename Change> QColor perChannel(const QColor& color, Change change) {
    const QColor rgb = color.toRgb();
    const auto channel = [&](int c) { return std::clamp(change(c), 0, 255); };
    return QColor(channel(rgb.red()), channel(rgb.green()), channel(rgb.blue()));
}

} // namespace

QColor DarkenColorPercent(const QColor& color, int percent) {
    const int p = clampedPercent(percent);
    return perChannel(color, [p](int c) { return c - percentOf(c, p); });
}

QColor LightenColorPercent(const QColor& color, int percent) {
    const int p = clampedPercent(percent);
    return perChannel(color, [p](int c) { return c + percentOf(255 - c, p); });
}

} // namespace NewGraph
