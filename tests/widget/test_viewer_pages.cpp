// Page turning and the slide show in the viewer window: the enabled commands per page, the
// status line, the keys, the show's timer driven by the test, and a page that fails.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// Which of first, previous, next, last are enabled, as "FPNL" with "-" for disabled.
QString navigationState(const TfrmMRL& viewer) {
    QString state;
    // Both arrays follow the order of the letters in "FPNL", since one index picks the button, its
    // menu item and its letter.
    const QAction* buttons[4] = {viewer.tbnFirst, viewer.tbnPrev, viewer.tbnNext, viewer.tbnLast};
    const QAction* items[4] = {viewer.mnnFirst, viewer.mnnPrev, viewer.mnnNext, viewer.mnnLast};
    for (int i = 0; i < 4; ++i) {
        // Checked inside the helper, so each test that asks for the state also verifies that a
        // button and its menu item are enabled together.
        EXPECT_EQ(buttons[i]->isEnabled(), items[i]->isEnabled()) << "button and menu item agree";
        state += buttons[i]->isEnabled() ? QLatin1Char("FPNL"[i]) : QLatin1Char('-');
    }
    return state;
}

class ViewerPages : public ::testing::Test {
protected:
    void makeAlbum(int photos) {
        album.writeSkin();
        // The numbers are padded to two digits, "00.bmp", "01.bmp", so that sorting by name keeps
        // the numeric order. The hue grows by 40 per photo and must stay below 360, which allows
        // at most nine photos.
        for (int i = 0; i < photos; ++i)
            album.writePicture(QStringLiteral("pic/%1.bmp").arg(i, 2, 10, QLatin1Char('0')), 40, 30,
                               QColor::fromHsv(i * 40, 200, 200));
    }
    AlbumFolder album;
    ModalCatcher catcher;
};

TEST_F(ViewerPages, CommandsAndStatusFollowThePage) {
    // A null command checks the state the viewer is already in, and a null status leaves the
    // status line unchecked. page is the position of the left photo, so page 2 is the second page.
    struct Step {
        void (TfrmMRL::*command)();
        int page;
        const char* navigation;
        const char* status;
    };
    struct Case {
        int photos;
        std::vector<Step> steps;
    };
    // Two photos share a page, so 7 photos give positions 0, 2, 4 and 6, and the last page holds
    // one photo. With 8 photos the last position is still 6, now with two. Some steps call a
    // command at the end where it is disabled, and the page must then stay.
    const Case cases[] = {
        {1,
         {{nullptr, 0, "----", " Количество фоток: 1; страница 1 из 1 "},
          {&TfrmMRL::tbnNextClick, 0, "----", nullptr},
          {&TfrmMRL::tbnLastClick, 0, "----", nullptr}}},
        {2, {{nullptr, 0, "----", " Количество фоток: 2; страница 1 из 1 "}}},
        {7,
         {{nullptr, 0, "--NL", " Количество фоток: 7; страница 1 из 4 "},
          {&TfrmMRL::tbnNextClick, 2, "FPNL", " Количество фоток: 7; страница 2 из 4 "},
          {&TfrmMRL::tbnLastClick, 6, "FP--", " Количество фоток: 7; страница 4 из 4 "},
          {&TfrmMRL::tbnNextClick, 6, "FP--", nullptr},
          {&TfrmMRL::tbnPrevClick, 4, "FPNL", nullptr},
          {&TfrmMRL::tbnFirstClick, 0, "--NL", nullptr},
          {&TfrmMRL::tbnPrevClick, 0, "--NL", nullptr}}},
        {8,
         {{&TfrmMRL::tbnLastClick, 6, "FP--", " Количество фоток: 8; страница 4 из 4 "},
          {&TfrmMRL::tbnPrevClick, 4, "FPNL", nullptr}}},
    };
    for (const Case& c : cases) {
        AlbumFolder folder;
        folder.writeSkin();
        for (int i = 0; i < c.photos; ++i)
            folder.writePicture(QStringLiteral("pic/%1.bmp").arg(i), 20, 20);
        TfrmMRL viewer;
        // The steps run on one viewer, each starting from the page the step before has left, so
        // their order matters.
        for (const Step& step : c.steps) {
            if (step.command)
                (viewer.*step.command)();
            EXPECT_EQ(viewer.currentPage(), step.page) << c.photos << " photos";
            EXPECT_EQ(navigationState(viewer), QLatin1String(step.navigation))
                << c.photos << " photos, page " << step.page;
            if (step.status) {
                EXPECT_EQ(viewer.lblPicInfo->text(), QString::fromUtf8(step.status));
            }
        }
    }
    EXPECT_TRUE(catcher.texts.isEmpty());
}

TEST_F(ViewerPages, StartUpComposesTheFirstPageForTheWholeScreen) {
    makeAlbum(3);
    TfrmMRL viewer;
    const QImage& page = viewer.imgPic->picture();
    ASSERT_FALSE(page.isNull());
    // The viewer is never shown here, so the size comes from the screen and not from a window that
    // has been laid out.
    EXPECT_EQ(page.size(), viewer.pageSize());
    EXPECT_EQ(page.width(), viewer.screen()->geometry().width());
}

TEST_F(ViewerPages, SlideShowTurnsPagesWrapsAndStopsWithSpace) {
    makeAlbum(5); // pages at 0, 2, 4
    TfrmMRL viewer;
    viewer.mnnSlide->trigger(); // Space
    EXPECT_TRUE(viewer.tbnSlide->isChecked());
    EXPECT_TRUE(viewer.tmrSlide->isActive());
    EXPECT_EQ(viewer.tmrSlide->interval(), 5000);
    EXPECT_EQ(navigationState(viewer), QLatin1String("----"));
    // The show disables the four page commands, but its own command has to stay enabled, or Space
    // could not end the show.
    EXPECT_TRUE(viewer.mnnSlide->isEnabled());

    // Five photos have pages at 0, 2 and 4. Starting from 0, the third tick wraps from 4 back to
    // 0, and the fourth shows that the show goes on from there.
    const int expected[] = {2, 4, 0, 2};
    for (int page : expected) {
        // As if five seconds had passed; the signal is private, so it is raised by name.
        QMetaObject::invokeMethod(viewer.tmrSlide, "timeout");
        EXPECT_EQ(viewer.currentPage(), page);
        EXPECT_EQ(navigationState(viewer), QLatin1String("----")) << "stays disabled";
    }

    viewer.mnnSlide->trigger();
    EXPECT_FALSE(viewer.tbnSlide->isChecked());
    EXPECT_FALSE(viewer.tmrSlide->isActive());
    EXPECT_EQ(viewer.currentPage(), 2) << "the page stays";
    // Page 2 is the middle one of three, so all four commands come back. This shows that the state
    // is worked out from the current page when the show ends.
    EXPECT_EQ(navigationState(viewer), QLatin1String("FPNL"));

    viewer.tbnSlide->trigger(); // the button: the same toggle
    EXPECT_TRUE(viewer.tbnSlide->isChecked());
    EXPECT_TRUE(viewer.tmrSlide->isActive());
}

TEST_F(ViewerPages, KeysTurnPagesOnlyWhileTheirCommandIsEnabled) {
    makeAlbum(6);
    TfrmMRL viewer;
    viewer.show();
    viewer.activateWindow();
    // Short-cuts reach only an active window, so the key presses must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    // Sends one key and returns the page shown after it, so each line below reads as key and
    // resulting position. With six photos the positions are 0, 2 and 4.
    const auto press = [&viewer](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&viewer, key, modifiers);
        return viewer.currentPage();
    };
    EXPECT_EQ(press(Qt::Key_Right), 2);
    EXPECT_EQ(press(Qt::Key_End), 4);
    EXPECT_EQ(press(Qt::Key_Left), 2);
    EXPECT_EQ(press(Qt::Key_Home), 0);
    press(Qt::Key_Space);
    EXPECT_TRUE(viewer.tmrSlide->isActive());
    EXPECT_EQ(press(Qt::Key_Right), 0) << "page keys do nothing during the show";
    EXPECT_EQ(press(Qt::Key_End), 0);
    press(Qt::Key_Space);
    EXPECT_FALSE(viewer.tmrSlide->isActive());
    // The same key that did nothing a moment ago turns the page again once the show has stopped,
    // starting from page 0.
    EXPECT_EQ(press(Qt::Key_Right), 2);
}

TEST_F(ViewerPages, APageThatFailsKeepsTheOldPageAndStatus) {
    makeAlbum(4);
    // The third photo's date cannot be shown: 1975 lies before the file-date range.
    struct timespec times[2] = {{0, UTIME_OMIT}, {157766400, 0}};
    // The date must be set before the viewer starts. UTIME_OMIT leaves the access time alone, and
    // only the modification time changes.
    ASSERT_EQ(
        utimensat(AT_FDCWD, QFile::encodeName(album.file("pic/02.bmp")).constData(), times, 0), 0);
    TfrmMRL viewer;
    // A deep copy keeps the pixels of the first page, so the later comparison does not depend on
    // what the viewer does with its own image.
    const QImage firstPage = viewer.imgPic->picture().copy();
    const QString firstStatus = viewer.lblPicInfo->text();
    viewer.tbnNext->trigger();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(catcher.texts[0], QStringLiteral("Invalid argument to date encode"));
    // The position moves on to 2 although picture and status line still show the first page. Page
    // 2 holds the third and fourth photos, so the photo with the early date is part of it.
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_EQ(viewer.lblPicInfo->text(), firstStatus);
    EXPECT_EQ(viewer.imgPic->picture(), firstPage);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back to normal";
    // Going back must work after the failure: the first page is composed again, and the commands
    // match it.
    viewer.tbnFirst->trigger();
    EXPECT_EQ(viewer.lblPicInfo->text(), firstStatus);
    EXPECT_EQ(navigationState(viewer), QLatin1String("--NL"));
}

} // namespace
