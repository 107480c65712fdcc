// How often the slide show turns the page.
#pragma once

#include <QByteArray>

namespace mrl {

// The slide show's interval: 5000 ms. For test runs only, the environment variable
// MRL_TEST_SLIDE_INTERVAL_MS may shorten it (a whole number of milliseconds from 50 to 5000),
// so that a long-running test can turn thousands of pages; any other value is ignored.
int slideShowIntervalMs();

// The interval that a value of MRL_TEST_SLIDE_INTERVAL_MS gives (null: not set).
int slideShowIntervalMs(const QByteArray& testSetting);

} // namespace mrl
