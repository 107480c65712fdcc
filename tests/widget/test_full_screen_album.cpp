// Inside the full-screen view: moving through the album with the keys (placeholders skipped,
// nothing at the ends) and the book following to the page of the photo shown last; zoom by
// wheel and keys, 100 % as one photo pixel per device pixel, dragging a zoomed photo; the
// fitted view drawn exactly as it always was; neighbours prepared in the background, a photo
// that fails showing its error when the person goes to it.
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "services/picture/PictureLoader.h"
#include "services/view/EnlargedPhoto.h"
#include "services/view/FullScreenFit.h"
#include "support/AlbumFolder.h"
#include "viewer/FullPicture.h"
#include "viewer/full_scr.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// A photo of coloured noise: any shift, stretch or blur of it shows.
QImage noisePhoto(int width, int height, unsigned seed) {
    QImage photo(width, height, QImage::Format_RGB32);
    // The generator starts from the seed alone, so the same size and seed give the same pixels on
    // every run.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y, random() | 0xff000000u);
    return photo;
}

// The fitted view as the full-screen window has always drawn it: black, and the photo as
// decoded for the screen, scaled smoothly to its place in device pixels.
QImage fittedAsAlways(const QString& path, QSize screen, QSize view, qreal ratio) {
    // The expected picture is drawn without the control under test; it shares with the tests only
    // the decoding for the screen and the rule for the photo's place.
    const mrl::ShownPicture decoded = mrl::loadFullScreenPhoto(path, screen);
    QImage expected((QSizeF(view) * ratio).toSize(), QImage::Format_RGB32);
    // From here the painter counts in view units while the image holds device pixels, so filling
    // `view` blackens the whole image at either ratio.
    expected.setDevicePixelRatio(ratio);
    QPainter painter(&expected);
    painter.fillRect(QRect(QPoint(0, 0), view), Qt::black);
    // The place follows from the photo's full size, not from the size it was decoded to.
    const QRect target = mrl::fullScreenPhotoRect(decoded.fullSize, view);
    // The scaling goes straight to device pixels: at ratio 2 a target 400 wide becomes 800 pixels
    // wide.
    QImage scaled = decoded.image.scaled((QSizeF(target.size()) * ratio).toSize(),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Without the ratio on the scaled image, drawing it would cover twice the target's width and
    // height at ratio 2.
    scaled.setDevicePixelRatio(ratio);
    painter.drawImage(target.topLeft(), scaled);
    return expected;
}

// What the picture control shows, in device pixels at `ratio`.
QImage rendered(FullPicture& picture, qreal ratio) {
    QImage image((QSizeF(picture.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // Magenta occurs neither in the black surround nor by design in the photo, so a spot left
    // unpainted shows up in the comparison.
    image.fill(Qt::magenta);
    picture.render(&image);
    return image;
}

// Sends a wheel turn straight to the widget and returns once it is handled. `delta` is in eighths
// of a degree, so 120 is one notch of an ordinary wheel and a positive value turns away from the
// person.
void wheel(QWidget* widget, QPoint at, int delta) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// Holds an album on disk with the viewer and the full-screen window over it. A test calls open()
// first, since the windows do not exist before it, and then does its work through inView(), whose
// callback is the only time the full-screen view is up.
class FullScreenAlbum : public ::testing::Test {
protected:
    // An album of the named photos (solid colours, or as written by `photo`), the viewer shown.
    void open(const QStringList& names,
              const std::function<void(const QString& name, int index)>& photo = {}) {
        album.writeSkin();
        for (int i = 0; i < names.size(); ++i) {
            // The default photos differ in width by one pixel each, so a size tells which photo
            // was loaded. The hue stays within its range of 0 to 359 for up to nine names, the
            // ninth getting 320.
            if (photo)
                photo(names[i], i);
            else
                album.writePicture(QStringLiteral("pic/") + names[i], 60 + i, 40,
                                   QColor::fromHsv(i * 40, 200, 200));
        }
        album.write(QStringLiteral("mrl.lst"), mrl::test::albumListOf(names));
        viewer = std::make_unique<TfrmMRL>();
        full = std::make_unique<TfrmFullScr>();
        // The viewer gets a plain pointer; the fixture keeps the ownership.
        viewer->setFullScreenWindow(full.get());
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    }

    // Runs `action`; while the full-screen view it opens is shown, `inside` runs, and the view
    // is then closed with Esc.
    void inView(const std::function<void()>& action, const std::function<void()>& inside) {
        bool shown = false;
        // The opening action returns only after the view has closed, so the checks are queued
        // beforehand and run from the event loop that turns while the view is up. The lambda
        // refers to this function's locals and must therefore run before the action returns.
        QTimer::singleShot(0, full.get(), [&] {
            shown = full->isVisible();
            if (shown && inside)
                inside();
            // `inside` may have closed the view itself, as a double click does; otherwise Esc ends
            // it and lets `action` return.
            if (full->isVisible())
                QTest::keyClick(full.get(), Qt::Key_Escape);
        });
        action();
        // This also fails if the queued lambda ran before the view was visible, in which case
        // `inside` was skipped.
        EXPECT_TRUE(shown) << "the view opened";
        EXPECT_FALSE(full->isVisible());
    }

    // Empty when no photo is shown, as after a failed load.
    QString shownName() const { return QFileInfo(full->shownPhotoPath()).fileName(); }
    QString photo(const QString& name) const { return album.file(QStringLiteral("pic/") + name); }
    // The real screen's size in device pixels, whatever ratio a test has set on the picture
    // control.
    QSize screenPixels() const {
        return full->screen()->geometry().size() * full->screen()->devicePixelRatio();
    }

    // Members are destroyed in reverse order, so both windows are gone before the album folder and
    // the catcher that collects message texts.
    ModalCatcher catcher;
    AlbumFolder album;
    std::unique_ptr<TfrmMRL> viewer;
    std::unique_ptr<TfrmFullScr> full;
};

// Each case starts on the first page, whose right-hand photo is b. The expected page is the
// photo's index in the album rounded down to an even number: e has index 4 and page 4, while b has
// index 1 and page 0.
TEST_F(FullScreenAlbum, KeysMoveThroughTheAlbumAndTheBookFollows) {
    // Pages at 0, 2, 4 and 6; placeholders first and fourth.
    open({"empty.bmp", "b.bmp", "c.bmp", "EMPTY.BMP", "e.bmp", "f.bmp", "g.bmp"});
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* name;
        bool leftButton; // enlarged with tbnFullLeft, else tbnFullRight, on the first page
        std::vector<Key> keys;
        const char* shown;
        int page; // CurrentPage once the view has closed
    };
    // Two cases traced: Right twice goes from b to c, then over the placeholder at index 3 to e.
    // Page Down twice and Page Up goes b, c, e and back to c, so the placeholder is skipped
    // backwards too.
    const Case cases[] = {
        {"Right", false, {{Qt::Key_Right}}, "c.bmp", 2},
        {"Right twice skips the placeholder",
         false,
         {{Qt::Key_Right}, {Qt::Key_Right}},
         "e.bmp",
         4},
        {"Left at the first photo", false, {{Qt::Key_Left}}, "b.bmp", 0},
        {"from the placeholder on", true, {{Qt::Key_Right}}, "b.bmp", 0},
        {"End", false, {{Qt::Key_End}}, "g.bmp", 6},
        {"Right at the last photo", false, {{Qt::Key_End}, {Qt::Key_Right}}, "g.bmp", 6},
        {"End, then Home", false, {{Qt::Key_End}, {Qt::Key_Home}}, "b.bmp", 0},
        {"Page Down twice, Page Up",
         false,
         {{Qt::Key_PageDown}, {Qt::Key_PageDown}, {Qt::Key_PageUp}},
         "c.bmp",
         2},
        {"Space does nothing", false, {{Qt::Key_Space}}, "b.bmp", 0},
        {"a letter does nothing", false, {{Qt::Key_A}}, "b.bmp", 0},
        {"Ctrl+Right is the viewer's", false, {{Qt::Key_Right, Qt::ControlModifier}}, "b.bmp", 0},
    };
    for (const Case& c : cases) {
        // The case before may have left the book on a later page, where the same buttons would
        // enlarge other photos.
        viewer->tbnFirstClick();
        QString shown;
        inView([&] { (c.leftButton ? viewer->tbnFullLeft : viewer->tbnFullRight)->trigger(); },
               [&] {
                   for (const Key& key : c.keys)
                       QTest::keyClick(full.get(), key.key, key.modifiers);
                   // Taken while the view is still open; the comparison comes after it has closed.
                   shown = shownName();
                   // Compares the picture itself and not only its path: the widths run from 60 to
                   // 66, so a neighbour's picture under the right name would fail.
                   EXPECT_EQ(full->imgFull->photoFullSize(),
                             mrl::loadPicture(full->shownPhotoPath()).size())
                       << c.name;
               });
        EXPECT_EQ(shown, QLatin1String(c.shown)) << c.name;
        EXPECT_EQ(viewer->currentPage(), c.page) << c.name;
        // The two placeholders count as photos in the text. Page 6 reads as page 4 of 4, since 6 /
        // 2 + 1 is 4.
        const int count = 7;
        EXPECT_EQ(viewer->lblPicInfo->text(),
                  QStringLiteral(" Количество фоток: %1; страница %2 из 4 ")
                      .arg(count)
                      .arg(c.page / 2 + 1))
            << c.name;
        // Page commands must match the page the book followed to: no way back from page 0, no way
        // on from page 6, which holds g alone.
        EXPECT_EQ(viewer->tbnPrev->isEnabled(), c.page > 0) << c.name;
        EXPECT_EQ(viewer->mnnNext->isEnabled(), c.page < 6) << c.name;
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

// End leads to e at index 4, so the book lands on page 4. Outside a show the previous-page button
// would be enabled there, which makes its staying off a real check.
TEST_F(FullScreenAlbum, DuringTheSlideShowTheBookFollowsAndTheControlsStayOff) {
    open({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
    viewer->mnnSlide->trigger();
    inView([&] { viewer->tbnFullLeft->trigger(); },
           [&] { QTest::keyClick(full.get(), Qt::Key_End); });
    EXPECT_EQ(viewer->currentPage(), 4);
    EXPECT_FALSE(viewer->tbnPrev->isEnabled()) << "the show keeps the page commands off";
    EXPECT_TRUE(viewer->tmrSlide->isActive());
}

// The keys go a, b, c, d, c, b, c, with c damaged. Each of the three arrivals at c gives one
// message, and the view closes while c has nothing to show.
TEST_F(FullScreenAlbum, TheWallpaperPopupActsOnThePhotoShownAndAFailedPhotoIsPassedBy) {
    open({"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
    // Overwritten after the album was opened, so the list still names c and the keys still stop at
    // it.
    album.write(QStringLiteral("pic/c.bmp"), "not a picture");
    inView([&] { viewer->tbnFullLeft->trigger(); },
           [&] {
               QTest::keyClick(full.get(), Qt::Key_Right);
               EXPECT_EQ(full->shownPhotoPath(), photo("b.bmp"));
               // The signal stands in for a right click. The handler has to return with the popup
               // open, or the next check would not be reached in time.
               emit full->imgFull->customContextMenuRequested(QPoint(10, 10));
               EXPECT_TRUE(full->pmnWork->isVisible()) << "offered for the photo shown";
               // Hidden again so that the later check for the damaged photo does not find this
               // popup still open.
               full->pmnWork->hide();

               QTest::keyClick(full.get(), Qt::Key_Right); // the damaged photo
               EXPECT_EQ(catcher.texts.size(), 1) << "its error shows when it is gone to";
               EXPECT_TRUE(full->isVisible()) << "the view stays";
               // The path is empty but the position in the album is kept: the next Right goes on
               // to d, not back to the start.
               EXPECT_EQ(full->shownPhotoPath(), QString());
               EXPECT_TRUE(full->imgFull->photo().isNull()) << "black, not the photo before";
               emit full->imgFull->customContextMenuRequested(QPoint(10, 10));
               EXPECT_FALSE(full->pmnWork->isVisible()) << "no wallpaper from a failed photo";
               // Zoom keys must do no harm while there is no photo.
               QTest::keyClick(full.get(), Qt::Key_Plus);
               QTest::keyClick(full.get(), Qt::Key_1);

               QTest::keyClick(full.get(), Qt::Key_Right);
               EXPECT_EQ(full->shownPhotoPath(), photo("d.bmp"));
               // A failed photo is tried again each time it is gone to, so its message comes a
               // second time.
               QTest::keyClick(full.get(), Qt::Key_Left);
               EXPECT_EQ(catcher.texts.size(), 2);
               QTest::keyClick(full.get(), Qt::Key_Left);
               EXPECT_EQ(full->shownPhotoPath(), photo("b.bmp"));
               QTest::keyClick(full.get(), Qt::Key_Right);
           });
    EXPECT_EQ(catcher.texts.size(), 3);
    // Both c and d lie on page 2, so page 0 can only come from b.
    EXPECT_EQ(viewer->currentPage(), 0) << "the page of the photo shown last, b";
}

// Zoom, as a sequence of inputs and the scale it must give ("fitted" for the fitted view).
TEST_F(FullScreenAlbum, WheelAndKeysZoomByStepsTo100PercentAndBackToTheFittedView) {
    open({"big.jpg"}, [this](const QString& name, int) {
        // Saving an image does not create missing folders.
        QDir().mkpath(album.file(QStringLiteral("pic")));
        ASSERT_TRUE(noisePhoto(2400, 1600, 7).save(photo(name), "JPEG", 90));
    });
    // Both helpers return an input to be run later, so the key or delta is captured by value; the
    // window is looked up only when the input runs.
    const auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(full.get(), k); }; };
    const auto turn = [this](int delta) {
        return [this, delta] { wheel(full->imgFull, QPoint(200, 300), delta); };
    };
    struct Case {
        const char* name;
        std::vector<std::function<void()>> inputs;
        double scale; // 0 for the fitted view
    };
    // The width decides: 800 / 2400 is one third, while the height alone would allow 800 / 1600,
    // one half.
    const double fitted = 800.0 / 2400.0; // the offscreen screen is 800 x 800
    // One notch or key press multiplies the scale by 1.25, and part of a notch by the matching
    // root. Zooming out ends at the fitted view: from 1.0, four notches down give 0.4096, the
    // fifth would give 0.32768, below one third, and the two after it change nothing.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"wheel up", {turn(120)}, fitted * 1.25},
        {"half a notch", {turn(60)}, fitted * std::sqrt(1.25)},
        {"+ twice", {key(Qt::Key_Plus), key(Qt::Key_Plus)}, fitted * 1.25 * 1.25},
        {"= as +", {key(Qt::Key_Equal)}, fitted * 1.25},
        {"+ then -", {key(Qt::Key_Plus), key(Qt::Key_Minus)}, 0},
        {"- from the fitted view", {key(Qt::Key_Minus)}, 0},
        {"wheel down from the fitted view", {turn(-120)}, 0},
        {"1", {key(Qt::Key_1)}, 1.0},
        {"1 then 0", {key(Qt::Key_1), key(Qt::Key_0)}, 0},
        {"1 then +", {key(Qt::Key_1), key(Qt::Key_Plus)}, 1.25},
        {"1 then far out",
         {key(Qt::Key_1), turn(-120), turn(-120), turn(-120), turn(-120), turn(-120), turn(-120),
          turn(-120)},
         0},
    };
    // Each case opens the view anew and relies on its starting fitted, whatever zoom the case
    // before left.
    for (const Case& c : cases) {
        inView([&] { viewer->tbnFullLeft->trigger(); },
               [&] {
                   for (const auto& input : c.inputs)
                       input();
                   const mrl::PhotoZoom& zoom = full->imgFull->zoom();
                   EXPECT_EQ(zoom.isFitted(), c.scale == 0) << c.name;
                   // A small tolerance, because the scale is reached by repeated multiplication.
                   if (c.scale != 0)
                       EXPECT_NEAR(zoom.scale(), c.scale, 1e-9) << c.name;
                   else
                       EXPECT_EQ(full->imgFull->shownPlace(), QRectF(full->imgFull->photoRect()));
               });
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

// 100 % shows each photo pixel on one device pixel, from the photo decoded in full in the
// background; the fitted view around it is the one the window has always drawn.
TEST_F(FullScreenAlbum, ActualSizeMapsPhotoPixelsOntoDevicePixelsAndTheFittedViewIsUnchanged) {
    open({"big.jpg", "next.bmp"}, [this](const QString& name, int index) {
        QDir().mkpath(album.file(QStringLiteral("pic")));
        // The first photo is 2400 x 2000 and the second 1700 x 2000, both larger than the 800 x
        // 800 screen; the index is also the seed, so their noise differs.
        ASSERT_TRUE(noisePhoto(2400 - index * 700, 2000, index)
                        .save(photo(name), index == 0 ? "JPEG" : "BMP", 95));
    });
    // JPEG changes the noise when saving, so the reference is the file read back, not the image
    // that was generated.
    const QImage whole = mrl::loadPicture(photo("big.jpg")).convertToFormat(QImage::Format_RGB32);
    for (const qreal ratio : {1.0, 2.0}) {
        inView(
            [&] { viewer->tbnFullLeft->trigger(); },
            [&] {
                FullPicture& picture = *full->imgFull;
                picture.setDevicePixelRatioForTesting(ratio);
                EXPECT_EQ(rendered(picture, ratio),
                          fittedAsAlways(photo("big.jpg"), screenPixels(), picture.size(), ratio))
                    << "fitted at ratio " << ratio;

                QTest::keyClick(full.get(), Qt::Key_1);
                // Until the full decode is there, only the photo decoded for the screen is at
                // hand, and its pixels could not match. A failure here leaves just this lambda, so
                // inView() still closes the view.
                ASSERT_TRUE(QTest::qWaitFor([&] { return picture.hasZoomPicture(); }, 10'000))
                    << "the full resolution arrives";
                const QImage shown = rendered(picture, ratio);
                // The place is in view units and the rendered image in device pixels, hence the
                // factor.
                const QPointF origin = picture.shownPlace().topLeft() * ratio;
                const QPoint device(qRound(origin.x()), qRound(origin.y()));
                int mismatches = 0;
                // The block is 100 x 100 device pixels inside the photo. With the photo's corner
                // at (-800, -600), for example, device pixel (300, 300) must equal photo pixel
                // (1100, 900). Counting gives one failure message instead of up to 10,000.
                for (int y = 300; y < 400; ++y)
                    for (int x = 300; x < 400; ++x)
                        mismatches +=
                            shown.pixel(x, y) != whole.pixel(x - device.x(), y - device.y());
                EXPECT_EQ(mismatches, 0) << "at ratio " << ratio;

                // Dragged, the photo moves with the pointer, still pixel for pixel.
                const QPointF before = picture.shownPlace().topLeft();
                // From (400, 400) to (430, 380) is 30 right and 20 up in view units, so the
                // expected shift is the same at both ratios.
                QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(400, 400));
                QTest::mouseMove(&picture, QPoint(430, 380));
                QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(430, 380));
                EXPECT_EQ(picture.shownPlace().topLeft(), before + QPointF(30, -20));

                // Returning to the fitted view must discard the drag as well as the zoom.
                QTest::keyClick(full.get(), Qt::Key_0);
                EXPECT_EQ(rendered(picture, ratio),
                          fittedAsAlways(photo("big.jpg"), screenPixels(), picture.size(), ratio))
                    << "back to fitted at ratio " << ratio;

                // A neighbour prepared in the background is drawn as one read on the spot.
                ASSERT_TRUE(QTest::qWaitFor([&] { return full->photosPrepared(); }, 10'000));
                QTest::keyClick(full.get(), Qt::Key_Right);
                picture.setDevicePixelRatioForTesting(ratio);
                EXPECT_EQ(rendered(picture, ratio),
                          fittedAsAlways(photo("next.bmp"), screenPixels(), picture.size(), ratio))
                    << "prepared, at ratio " << ratio;
                picture.setDevicePixelRatioForTesting(0);
            });
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

// The photo is 60 x 40, so even at 100 % it fits inside the screen and there is nothing to drag.
TEST_F(FullScreenAlbum, DraggingTheFittedViewMovesNothingAndADoubleClickStillCloses) {
    open({"a.bmp"});
    inView([&] { viewer->tbnFullLeft->trigger(); },
           [&] {
               FullPicture& picture = *full->imgFull;
               const QRectF place = picture.shownPlace();
               QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(400, 400));
               QTest::mouseMove(&picture, QPoint(300, 300));
               QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(300, 300));
               EXPECT_EQ(picture.shownPlace(), place);
               QTest::keyClick(full.get(), Qt::Key_1); // smaller than the screen at 100 %
               EXPECT_FALSE(picture.zoom().canPan());
               // The view closes here, so inView() finds it hidden and sends no Esc.
               QTest::mouseDClick(&picture, Qt::LeftButton);
               EXPECT_FALSE(full->isVisible());
           });
}

TEST_F(FullScreenAlbum, APreparedPhotoChangedMeanwhileOrDamagedIsReadAgain) {
    open({"a.bmp", "b.bmp", "c.bmp"});
    inView([&] { viewer->tbnFullLeft->trigger(); },
           [&] {
               // The neighbour must be prepared from the old file first; otherwise the new one
               // would be read anyway and the test would prove nothing.
               ASSERT_TRUE(QTest::qWaitFor([&] { return full->photosPrepared(); }, 10'000));
               album.writePicture(QStringLiteral("pic/b.bmp"), 33, 44, Qt::yellow);
               QTest::keyClick(full.get(), Qt::Key_Right);
               // The old b was 61 x 40 and not yellow, so both size and colour show that the
               // prepared copy was not used. BMP keeps the colour exact.
               EXPECT_EQ(full->imgFull->photoFullSize(), QSize(33, 44));
               EXPECT_EQ(full->imgFull->photo().pixel(5, 5), qRgb(255, 255, 0));

               // Moving to b makes c the next neighbour, which has to be prepared while its file
               // is still good.
               ASSERT_TRUE(QTest::qWaitFor([&] { return full->photosPrepared(); }, 10'000));
               album.write(QStringLiteral("pic/c.bmp"), "damaged after it was prepared");
               QTest::keyClick(full.get(), Qt::Key_Right);
               EXPECT_EQ(catcher.texts.size(), 1);
               EXPECT_TRUE(full->isVisible());
           });
    // c has index 2, so going by the failed photo would have given page 2.
    EXPECT_EQ(viewer->currentPage(), 0) << "b, shown last, is on the first page";
}

} // namespace
