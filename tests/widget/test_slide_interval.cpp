// The slide show's interval: 5000 ms, shortened only by a valid test setting.
#include <gtest/gtest.h>

#include "viewer/SlideInterval.h"

// The smallest value accepted is 50; 49 already gives the default. Spaces around the number are
// allowed, while a fraction, a unit or a number too large for an int is not.
TEST(SlideInterval, TestSettingShortensOnlyWhenValid) {
    struct Case {
        QByteArray setting;
        int intervalMs;
    };
    const Case cases[] = {
        {QByteArray(), 5000},  {"", 5000},     {"250", 250},
        {" 300 ", 300},        {"50", 50},     {"49", 5000},
        {"0", 5000},           {"-200", 5000}, {"5000", 5000},
        {"6000", 5000},        {"2.5", 5000},  {"250ms", 5000},
        {"99999999999", 5000},
    };
    for (const Case& c : cases) {
        // Tells the unset value from the empty one, which would both print as nothing.
        SCOPED_TRACE(c.setting.isNull() ? "(not set)" : c.setting.constData());
        EXPECT_EQ(mrl::slideShowIntervalMs(c.setting), c.intervalMs);
    }
}
