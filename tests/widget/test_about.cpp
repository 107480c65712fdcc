// The About box: the About command's credits, the scrolling driven frame by frame with its
// restart rule, closing, showing again, and the address that opens the mail program.
#include <functional>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "about/About.h"
#include "about/BuildInfo.h"
#include "services/page/NewGraph.h"
#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// The members are destroyed in reverse order: the box goes first, then the album folder, and the
// catcher last, so it outlives the window whose messages and opened addresses it collects.
class About : public ::testing::Test {
protected:
    About() {
        album.writeSkin();
        album.writePicture(QStringLiteral("pic/a.bmp"), 40, 30);
        // The catcher's own constructor claims only file addresses. Without this second handler a
        // click on the mail address would reach the real desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "openUrl");
    }
    // This body runs before the members are destroyed, so the handler is removed while the catcher
    // it points to still exists.
    ~About() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    // Runs `inside` while the About box shows after `open`, then presses Enter.
    void whileShown(const std::function<void()>& open, const std::function<void()>& inside) {
        bool shown = false;
        // Queued before open() is called, because open() returns only when the box closes. The
        // shot then fires inside the box's own event loop. If the box is not visible by then,
        // nothing is pressed and `shown` stays false.
        QTimer::singleShot(0, &about, [&] {
            shown = about.isVisible();
            if (!shown)
                return;
            // A failed ASSERT in the callback leaves only the callback, so Enter is still pressed
            // and the box does not stay open.
            inside();
            QTest::keyClick(&about, Qt::Key_Return);
        });
        open();
        // This also leaves only the helper: the test that called it goes on with its next
        // statement.
        ASSERT_TRUE(shown);
        EXPECT_FALSE(about.isVisible());
        EXPECT_FALSE(about.tmrScrool->isActive()) << "closing stops the timer";
        EXPECT_TRUE(about.creditsLines().isEmpty()) << "and releases the lines";
    }

    ModalCatcher catcher;
    AlbumFolder album;
    TfrmAbout about;
};

// The credits font's line height plus the gap, as the About command gives it.
int creditsLineStep() {
    // Name, size and style have to match what the About command passes, since the expected text
    // height, and with it the frame count of the scrolling test, is computed from this step.
    mrl::StoredFont font;
    font.name = QStringLiteral("Comic Sans MS");
    font.setSize(13);
    font.style = mrl::kStyleBold;
    return QFontMetrics(mrl::toQFont(font)).height() + 10;
}

TEST_F(About, TheAboutCommandFillsTheCreditsAndScrollsThem) {
    TfrmMRL viewer;
    // The viewer is given the fixture's box, so the window that the command opens is the one the
    // checks look at.
    viewer.setAboutWindow(&about);
    const auto openFromViewer = [&] { viewer.tbnAbout->trigger(); };
    whileShown(openFromViewer, [&] {
        EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе..."));
        EXPECT_EQ(about.size(), QSize(505, 303));
        EXPECT_FALSE(about.logo().isNull()) << "the logo picture is compiled in";
        const QStringList& lines = about.creditsLines();
        ASSERT_GT(lines.size(), 13) << "long lines arrive wrapped";
        EXPECT_EQ(lines[0], QStringLiteral("Программа: Marivell v.2.1"));
        EXPECT_EQ(lines[1], QStringLiteral("Автор: ") + mrl::about::authorCredit());
        EXPECT_EQ(lines[2], QStringLiteral("Компания: Tovarine"));
        const QString firstMore =
            QStringLiteral("Программа разработана для приятного просмотра фоток на компьютере.");
        // An unwrapped line would fail here: the whole sentence plus a space is longer than the
        // sentence, so it cannot be its beginning. A break inside a word fails too, as no space
        // follows lines[3] there.
        EXPECT_TRUE(firstMore.startsWith(lines[3] + QLatin1Char(' ')) && lines[4] != firstMore)
            << "wrapped at a word: " << lines[3].toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("--------------------------")));
        EXPECT_TRUE(lines.contains(QStringLiteral("E-mail: ") + mrl::about::contactEmail()));
        EXPECT_EQ(lines.constLast(),
                  QStringLiteral("Автоответчик: ") + mrl::about::answeringMachinePhone());
        EXPECT_EQ(about.lblUrl->text(), mrl::about::contactEmail());
        EXPECT_TRUE(about.tmrScrool->isActive());
        EXPECT_EQ(about.tmrScrool->interval(), 30);
        EXPECT_EQ(about.scrollOffset(), 247) << "starts below the visible area";

        // The frames are driven here, one by one.
        about.tmrScrool->stop();
        // With 20 lines and a step of 30, say, the text is 600 high. The offset goes from 247 down
        // to -601, which takes 247 + 600 + 1 = 848 frames, and call 849 jumps back to 247. That
        // call leaves the loop before `frames` is raised, so 848 is what the loop counts.
        const int textHeight = int(lines.size()) * creditsLineStep();
        QImage firstVisible;
        int frames = 0;
        int previous = about.scrollOffset();
        // The limit turns a restart that never comes into a failed check instead of an endless
        // loop. Any move other than one pixel up ends the loop, so an uneven step shows up in the
        // numbers below.
        for (; frames < 10000; ++frames) {
            about.tmrScroolTimer();
            if (about.scrollOffset() != previous - 1)
                break;
            previous = about.scrollOffset();
            // By now 101 steps have been made and the offset is 146, so text has entered the 247
            // pixel high picture. It is compared with the picture drawn after the restart.
            if (frames == 100)
                firstVisible = about.pbxText->pixmap().toImage();
        }
        // The last frame that went on drew the text ending exactly at the top edge (first
        // line at -textHeight); the next one, ending one pixel above it, restarts.
        EXPECT_EQ(previous, -textHeight - 1);
        EXPECT_EQ(frames, 247 + textHeight + 1);
        EXPECT_EQ(about.scrollOffset(), 247);
        const QImage later = about.pbxText->pixmap().toImage();
        EXPECT_EQ(later.size(), QSize(343, 247));
        EXPECT_NE(firstVisible, later) << "the picture moves";
        // Runs again so that the helper's check that closing stops the timer has something to
        // prove.
        about.tmrScrool->start();
    });
    // Shown again: from the bottom edge once more.
    whileShown(openFromViewer, [&] { EXPECT_EQ(about.scrollOffset(), 247); });
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

TEST_F(About, ShowAboutKeepsWhatItIsNotGivenAndTakesWhatItIs) {
    whileShown(
        [&] {
            about.ShowAbout(QStringLiteral("Первый"), QStringLiteral("X"), QString(), QString(), {},
                            QImage(), QIcon(), QStringLiteral("Arial"), 10, Qt::red, 0, 40);
        },
        [] {});
    QImage logo(10, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    whileShown(
        [&] {
            // The empty title leaves the one from the first opening in place. The program name is
            // not kept that way: the X given first is gone from the credits, which name the
            // program file instead.
            about.ShowAbout(QString(), QString(), QString(), QString(), {QStringLiteral("строка")},
                            logo, QIcon(), QString(), 0, Qt::blue, mrl::kStyleItalic, 50);
        },
        [&] {
            EXPECT_EQ(about.windowTitle(), QStringLiteral("Первый"));
            EXPECT_EQ(about.creditsLines(),
                      QStringList({QStringLiteral("Программа: mrl.bin"), QStringLiteral("строка")}))
                << "the program file's name, no author or company line";
            EXPECT_EQ(about.logo(), logo);
            EXPECT_EQ(about.tmrScrool->interval(), 50);
        });
}

TEST_F(About, TheAddressOpensTheMailProgramAndScrollingGoesOn) {
    whileShown(
        [&] {
            about.ShowAbout(QString(), QString(), QString(), QString(), {}, QImage(), QIcon(),
                            QString(), 0, Qt::gray, 0, 30);
        },
        [&] {
            // The click goes through the mailto handler set in the fixture's constructor, so the
            // address lands in the catcher's list.
            QTest::mouseClick(about.lblUrl, Qt::LeftButton);
            ASSERT_EQ(catcher.openedUrls.size(), 1);
            EXPECT_EQ(catcher.openedUrls[0].toString(),
                      QStringLiteral("mailto:") + mrl::about::contactEmail());
            EXPECT_TRUE(about.tmrScrool->isActive());
        });
}

TEST_F(About, EscAndTheOkButtonCloseIt) {
    for (const auto& close : std::initializer_list<std::function<void()>>{
             [&] { QTest::keyClick(&about, Qt::Key_Escape); }, [&] { about.btnOk->click(); }}) {
        bool closed = false;
        // The helper above is not used here because it presses Enter itself. The result is taken
        // inside the callback, right after the closing action, which shows that the action itself
        // hid the box and not something later.
        QTimer::singleShot(0, &about, [&] {
            close();
            closed = !about.isVisible();
        });
        about.ShowAbout(QString(), QString(), QString(), QString(), {}, QImage(), QIcon(),
                        QString(), 0, Qt::gray, 0, 30);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(about.tmrScrool->isActive());
    }
}

} // namespace
