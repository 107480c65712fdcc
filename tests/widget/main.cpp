// Widget test entry: the windows run in-process on the offscreen platform. The platform is
// chosen here because test discovery runs without ctest's environment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "services/page/FontSubstitutes.h"

namespace {

// A viewer that gives up at start-up asks the application to exit once its event loop runs.
// In a test that request stays queued, or it is handled outside the application's loop, and
// then every later event loop (a message box's) ends at once. Each test ends with neither, so
// that the next test's message boxes are shown and seen.
class DropLeftoverQuit : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        // A short run of the application's own loop clears an exit already handled.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mrl::registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropLeftoverQuit);
    return RUN_ALL_TESTS();
}
