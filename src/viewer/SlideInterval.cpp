// The slide show's interval and its test-only shortening.
#include "viewer/SlideInterval.h"

#include <QtGlobal>

namespace mrl {
namespace {
constexpr int kSlideIntervalMs = 5000;
// Shorter than this, the timer would turn pages faster than any screen shows them.
constexpr int kShortestTestIntervalMs = 50;
constexpr char kTestIntervalVariable[] = "MRL_TEST_SLIDE_INTERVAL_MS";
} // namespace

int slideShowIntervalMs(const QByteArray& testSetting) {
    bool isNumber = false;
    const int milliseconds = testSetting.trimmed().toInt(&isNumber);
    if (!isNumber || milliseconds < kShortestTestIntervalMs || milliseconds > kSlideIntervalMs)
        return kSlideIntervalMs;
    return milliseconds;
}

int slideShowIntervalMs() {
    return slideShowIntervalMs(qgetenv(kTestIntervalVariable));
}

} // namespace mrl
