// Pages prepared in the background while the user looks at a page: every page shown is the
// page a fresh composition gives at that moment, whatever changed meanwhile, however quickly
// the keys come, during the slide show and after the album is loaded again; a page that fails
// shows its error when the user turns to it, not before.
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "services/page/PageComposer.h"
#include "services/page/PagePrefetcher.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// The page at the viewer's position as a composer that has read nothing before draws it.
QImage freshPage(const TfrmMRL& viewer) {
    const QStringList& photos = viewer.photoList();
    const int position = viewer.currentPage();
    mrl::PageRequest request;
    request.appDir = SysDocs::AppDir();
    request.settingsFile = SysDocs::SettingsFilePath();
    request.size = viewer.pageSize();
    request.leftPath = photos.value(position);
    request.rightPath = position + 1 < photos.size() ? photos.value(position + 1) : QString();
    request.currentPage = position;
    mrl::PageComposer composer;
    EXPECT_TRUE(composer.compose(request));
    return composer.page().copy();
}

// The user looks at the page until the pages around it are ready.
void lookAtPage(const TfrmMRL& viewer) {
    ASSERT_TRUE(QTest::qWaitFor([&viewer] { return viewer.pagesPrepared(); }, 10'000));
}

// A skin piece in one colour whose bottom-left pixel, its transparent colour, is another one.
void writeSkinPiece(const AlbumFolder& album, const QString& relative, int side, QColor color) {
    QImage piece(side, side, QImage::Format_RGB32);
    piece.fill(color);
    piece.setPixel(0, side - 1, qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    piece.save(&buffer, "BMP");
    album.write(relative, bytes);
}

void setModified(const QString& path, time_t seconds) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Photos 0..count-1 in distinct colours, JPEG and bitmap in turn, listed with a caption each.
void makeAlbum(const AlbumFolder& album, int photos) {
    album.writeSkin();
    QByteArray list;
    for (int i = 0; i < photos; ++i) {
        const QString name = QStringLiteral("p%1.%2").arg(i).arg(i % 2 ? "bmp" : "jpg");
        album.writePicture(QStringLiteral("pic/") + name, 60 + i, 40,
                           QColor::fromHsv(i * 45, 200, 220));
        list += "[" + QByteArray::number(i) + "]\r\nPath=" + name.toLatin1() + "\r\nText=caption " +
                QByteArray::number(i) + "\r\n";
    }
    album.write("mrl.lst", list);
}

class ViewerPrefetch : public ::testing::Test {
protected:
    void makeAlbum(int photos) { ::makeAlbum(album, photos); }
    AlbumFolder album;
    ModalCatcher catcher;
};

TEST_F(ViewerPrefetch, TurnsAfterAPauseShowTheFreshPage) {
    makeAlbum(7); // pages at 0, 2, 4, 6
    TfrmMRL viewer;
    EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer));
    void (TfrmMRL::*const turns[])() = {&TfrmMRL::tbnNextClick, &TfrmMRL::tbnNextClick,
                                        &TfrmMRL::tbnPrevClick, &TfrmMRL::tbnLastClick,
                                        &TfrmMRL::tbnPrevClick, &TfrmMRL::tbnFirstClick};
    for (auto turn : turns) {
        lookAtPage(viewer);
        (viewer.*turn)();
        EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer)) << "page " << viewer.currentPage();
        EXPECT_EQ(viewer.lblPicInfo->text(), viewer.PageStatusText());
    }
    EXPECT_TRUE(catcher.texts.isEmpty());
}

TEST_F(ViewerPrefetch, AChangeBetweenPreparingAndTurningIsShown) {
    struct Change {
        const char* what;
        std::function<void(const AlbumFolder&)> apply;
    };
    const Change changes[] = {
        {"photo replaced",
         [](const AlbumFolder& a) { a.writePicture("pic/p2.jpg", 90, 70, Qt::yellow); }},
        {"photo's date set by the editor",
         [](const AlbumFolder& a) { setModified(a.file("pic/p3.bmp"), 1'300'000'000); }},
        {"photo deleted", [](const AlbumFolder& a) { QFile::remove(a.file("pic/p2.jpg")); }},
        {"background", [](const AlbumFolder& a) { writeSkinPiece(a, "mrl/l.bmp", 50, Qt::cyan); }},
        {"corner piece",
         [](const AlbumFolder& a) { writeSkinPiece(a, "mrl/22.bmp", 12, Qt::darkGreen); }},
        {"settings",
         [](const AlbumFolder& a) { a.write("mrl.ini", "[Pic]\r\nTop=20\r\nTxt=30\r\n"); }},
        {"caption",
         [](const AlbumFolder& a) {
             a.write("mrl.lst", "[0]\r\nPath=p0.jpg\r\n[2]\r\nText=a longer new caption\r\n");
         }},
    };
    for (const Change& change : changes) {
        AlbumFolder folder;
        ::makeAlbum(folder, 6);
        TfrmMRL viewer;
        lookAtPage(viewer); // page 2 (photos 2 and 3) is prepared
        change.apply(folder);
        catcher.texts.clear();
        viewer.tbnNext->trigger();
        if (change.what == std::string("photo deleted")) {
            EXPECT_EQ(catcher.texts.size(), 1) << "the missing photo is reported at the turn";
            continue;
        }
        EXPECT_TRUE(catcher.texts.isEmpty()) << change.what;
        EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer)) << change.what;
    }
}

TEST_F(ViewerPrefetch, APageThatFailsReportsItsErrorOnlyAtTheTurn) {
    makeAlbum(6);
    setModified(album.file("pic/p2.jpg"), 157766400); // 1975: no date line can show it
    TfrmMRL viewer;
    const QImage firstPage = viewer.imgPic->picture().copy();
    const QString firstStatus = viewer.lblPicInfo->text();
    lookAtPage(viewer);
    EXPECT_TRUE(catcher.texts.isEmpty()) << "nothing is said while the page is prepared";
    viewer.tbnNext->trigger();
    ASSERT_EQ(catcher.texts, QStringList{QStringLiteral("Invalid argument to date encode")});
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_EQ(viewer.imgPic->picture(), firstPage);
    EXPECT_EQ(viewer.lblPicInfo->text(), firstStatus);
    lookAtPage(viewer);
    viewer.tbnNext->trigger();
    EXPECT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer)) << "page 3 comes after the failure";
}

TEST_F(ViewerPrefetch, KeysInQuickSuccessionShowEveryPage) {
    makeAlbum(8);
    TfrmMRL viewer;
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right,
                            Qt::Key_End,   Qt::Key_Left,  Qt::Key_Home, Qt::Key_Right};
    const int positions[] = {2, 4, 2, 4, 6, 4, 0, 2};
    for (int round = 0; round < 2; ++round) {
        // First with no pause at all; then with pages being prepared while the keys come.
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            if (round == 1)
                QTest::qWait(i % 3 == 0 ? 320 : 0);
            QTest::keyClick(&viewer, keys[i]);
            ASSERT_EQ(viewer.currentPage(), positions[i]);
            EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer)) << "key " << i;
        }
        lookAtPage(viewer);
        viewer.tbnFirstClick();
    }
}

TEST_F(ViewerPrefetch, SlideShowAndReloadedAlbumShowTheirPages) {
    makeAlbum(5); // pages at 0, 2, 4
    TfrmMRL viewer;
    viewer.mnnSlide->trigger();
    for (int expected : {2, 4, 0, 2}) {
        lookAtPage(viewer);
        QMetaObject::invokeMethod(viewer.tmrSlide, "timeout");
        ASSERT_EQ(viewer.currentPage(), expected);
        EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer)) << "page " << expected;
    }
    EXPECT_EQ(viewer.mnnNext->isEnabled(), false) << "the show keeps the commands disabled";

    // The editor saved another order: the start-up sequence shows it from its first page.
    lookAtPage(viewer);
    album.write("mrl.lst", "[0]\r\nPath=p4.jpg\r\n[1]\r\nPath=p3.bmp\r\n[2]\r\nPath=p0.jpg\r\n");
    viewer.FormCreate();
    ASSERT_EQ(viewer.photoList().size(), 3);
    EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer));
    lookAtPage(viewer);
    QMetaObject::invokeMethod(viewer.tmrSlide, "timeout");
    EXPECT_EQ(viewer.currentPage(), 2);
    EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer));
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// Preparing starts as soon as a page is shown, with the page the user is heading for: after
// each turn, without any pause, the page that way comes first and the other one after it.
TEST_F(ViewerPrefetch, TheNextPageInTheDirectionOfTravelIsPreparedAtOnce) {
    makeAlbum(10); // pages at 0, 2, 4, 6, 8
    TfrmMRL viewer;
    lookAtPage(viewer);
    const struct {
        void (TfrmMRL::*turn)();
        std::vector<int> planned; // the pages prepared after the turn, in order
    } turns[] = {{&TfrmMRL::tbnNextClick, {4, 0}}, {&TfrmMRL::tbnNextClick, {6, 2}},
                 {&TfrmMRL::tbnPrevClick, {0, 4}}, {&TfrmMRL::tbnPrevClick, {2}},
                 {&TfrmMRL::tbnLastClick, {6}},    {&TfrmMRL::tbnFirstClick, {2}}};
    for (const auto& t : turns) {
        (viewer.*t.turn)();
        EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer));
        // No pause: the preparation is asked for as soon as the events of the turn have run.
        ASSERT_TRUE(QTest::qWaitFor(
            [&viewer] { return !viewer.pagePrefetcher().plannedPositions().empty(); }, 1'000));
        EXPECT_EQ(viewer.pagePrefetcher().plannedPositions(), t.planned)
            << "at page " << viewer.currentPage();
        lookAtPage(viewer);
    }
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// A shown viewer prepares nothing until the page is on the screen: at start-up the
// neighbours' photos would otherwise be decoded while the first page is still on its way.
TEST_F(ViewerPrefetch, AShownViewerPreparesAfterThePageIsPainted) {
    makeAlbum(6);
    // What had been asked of the preparer when the page's first paint began.
    struct FirstPaint : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && seen)
                std::exchange(seen, nullptr)();
            return false;
        }
    } firstPaint;
    std::vector<int> plannedAtPaint{-1};
    bool painted = false;
    TfrmMRL viewer;
    firstPaint.seen = [&] {
        plannedAtPaint = viewer.pagePrefetcher().plannedPositions();
        painted = true;
    };
    viewer.imgPic->installEventFilter(&firstPaint);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitFor([&painted] { return painted; }, 5'000));
    EXPECT_TRUE(plannedAtPaint.empty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&viewer] { return !viewer.pagePrefetcher().plannedPositions().empty(); }, 1'000));
    EXPECT_EQ(viewer.pagePrefetcher().plannedPositions(), std::vector<int>{2});
    lookAtPage(viewer);
    viewer.tbnNextClick();
    EXPECT_EQ(viewer.pagePrefetcher().counts().handedOut, 1);
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// The program's other windows wait until the first page is on screen, and are made once; a
// command that needs one earlier (in a viewer never shown) has them made at once.
TEST_F(ViewerPrefetch, OtherWindowsAreMadeAfterTheFirstPaintOrForACommandThatNeedsThem) {
    makeAlbum(6);
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            seen = seen || event->type() == QEvent::Paint;
            return false;
        }
    } paint;
    int made = 0;
    bool paintedBeforeMade = false;
    {
        TfrmMRL viewer;
        viewer.setOtherWindowsMaker([&] {
            ++made;
            paintedBeforeMade = paint.seen;
        });
        viewer.imgPic->installEventFilter(&paint);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitFor([&made] { return made > 0; }, 5'000));
        EXPECT_TRUE(paintedBeforeMade);
        viewer.tbnAboutClick();
        viewer.tbnNextClick();
        QTest::qWait(50);
        EXPECT_EQ(made, 1);
    }

    int madeForHidden = 0;
    TfrmMRL hidden;
    hidden.setOtherWindowsMaker([&madeForHidden] { ++madeForHidden; });
    QTest::qWait(50);
    EXPECT_EQ(madeForHidden, 0);
    hidden.tbnAboutClick();
    EXPECT_EQ(madeForHidden, 1);
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// A page that is being prepared when the user turns the other way is given up at once: the
// composer stops in the middle of its large photo, and the page turned to is the fresh one.
TEST_F(ViewerPrefetch, APageLeftBehindIsGivenUpInTheMiddleOfItsPhoto) {
    makeAlbum(6);
    // Page 4 holds a large photo: preparing it takes far longer than a turn.
    QImage large(6000, 4000, QImage::Format_RGB888);
    large.fill(Qt::darkCyan);
    ASSERT_TRUE(large.save(album.file("pic/p4.jpg"), "JPEG", 95));
    TfrmMRL viewer;
    lookAtPage(viewer);
    viewer.tbnNextClick(); // page 2; page 4 is prepared first
    ASSERT_TRUE(QTest::qWaitFor(
        [&viewer] { return viewer.pagePrefetcher().composingPosition() == std::optional(4); },
        5'000));
    viewer.tbnPrevClick();
    EXPECT_EQ(viewer.currentPage(), 0);
    EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer));
    lookAtPage(viewer);
    EXPECT_EQ(viewer.pagePrefetcher().counts().cancelled, 1);
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// The slide show's turns come from prepared pages, the way back to the first page included.
TEST_F(ViewerPrefetch, TheSlideShowTurnsToPreparedPages) {
    makeAlbum(5); // pages at 0, 2, 4
    TfrmMRL viewer;
    viewer.mnnSlide->trigger();
    for (int expected : {2, 4, 0}) {
        lookAtPage(viewer);
        const int handedOut = viewer.pagePrefetcher().counts().handedOut;
        QMetaObject::invokeMethod(viewer.tmrSlide, "timeout");
        ASSERT_EQ(viewer.currentPage(), expected);
        EXPECT_EQ(viewer.pagePrefetcher().counts().handedOut, handedOut + 1);
        EXPECT_EQ(viewer.imgPic->picture(), freshPage(viewer)) << "page " << expected;
    }
    viewer.mnnSlide->trigger();
}

} // namespace
