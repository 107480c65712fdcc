// Unit test entry: a GUI application on the offscreen platform, since fonts and pictures
// need one. The platform is chosen here because test discovery runs without ctest's
// environment.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "services/page/FontSubstitutes.h"
#include "support/ChildWork.h"

int main(int argc, char** argv) {
    // Started again by a test to run one piece of work in a process of its own.
    if (const std::optional<int> status = mrl::test::runChildWorkIfAsked(argc, argv))
        return *status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    mrl::registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
