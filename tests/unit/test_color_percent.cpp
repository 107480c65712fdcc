// Percentage shades of a colour: halves rounded away from zero, channels apart.
#include <gtest/gtest.h>

#include "services/page/ColorPercent.h"

namespace {

// Checks lightening and darkening against a table of colours, each with the two results expected
// for the same percentage. Lightening adds to a channel that percentage of its distance to 255,
// and darkening takes away that percentage of the channel's own value, with the rounding done on
// the amount moved.
TEST(ColorPercent, ShadesEachChannelWithHalvesAwayFromZero) {
    struct Case {
        const char* name;
        QColor color;
        int percent;
        QColor lighter;
        QColor darker;
    };
    // At 50 percent a channel of 10 gains N(122.5) = 123 and becomes 133; darkened, it loses N(5)
    // and becomes 5.
    const Case cases[] = {
        {"white: 255 - N(127.5) is 127", Qt::white, 50, QColor(255, 255, 255),
         QColor(127, 127, 127)},
        {"the About box's gray", QColor(128, 128, 128), 50, QColor(192, 192, 192),
         QColor(64, 64, 64)},
        {"black: N(127.5) is 128", Qt::black, 50, QColor(128, 128, 128), QColor(0, 0, 0)},
        {"channels apart", QColor(10, 200, 255), 50, QColor(133, 228, 255), QColor(5, 100, 127)},
        {"0 percent changes nothing", QColor(10, 200, 255), 0, QColor(10, 200, 255),
         QColor(10, 200, 255)},
        {"100 percent reaches the ends", QColor(10, 200, 255), 100, QColor(255, 255, 255),
         QColor(0, 0, 0)},
        {"0.99 rounds up, 0.33 down", QColor(3, 1, 49), 33, QColor(86, 85, 117), QColor(2, 1, 33)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewGraph::LightenColorPercent(c.color, c.percent), c.lighter) << c.name;
        EXPECT_EQ(NewGraph::DarkenColorPercent(c.color, c.percent), c.darker) << c.name;
    }
}

} // namespace
