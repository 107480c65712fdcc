// Widget test entry: the windows run in-process on the offscreen platform. The platform is
// chosen here because test discovery runs without ctest's environment.
#include <gtest/gtest.h>

#include <QApplication>

#include "services/page/FontSubstitutes.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mrl::registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
