// Enlarging a page's photo: which half a click picks, the placeholder photo, the last page of
// an odd album, the wallpaper popups, and the full-screen window closing on key release.
#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "services/view/FullScreenFit.h"
#include "services/picture/PictureLoader.h"
#include "support/AlbumFolder.h"
#include "viewer/FullPicture.h"
#include "viewer/full_scr.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

class FullScreen : public ::testing::Test {
protected:
    // An album of the named photos in this order, each a solid colour, and the viewer shown
    // (the page halves are measured on the shown page picture).
    void open(const QStringList& names) {
        album.writeSkin();
        for (int i = 0; i < names.size(); ++i)
            album.writePicture(QStringLiteral("pic/") + names[i], 60 + i, 40,
                               QColor::fromHsv(i * 60, 200, 200));
        album.write(QStringLiteral("mrl.lst"), mrl::test::albumListOf(names));
        viewer = std::make_unique<TfrmMRL>();
        full = std::make_unique<TfrmFullScr>();
        viewer->setFullScreenWindow(full.get());
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    }

    // Runs `action`; when it opens the full-screen view, `inside` runs while the view is shown
    // and the view is then closed with Esc. Returns the file name shown, or "" when none.
    QString enlargedBy(const std::function<void()>& action,
                       const std::function<void()>& inside = {}) {
        QString shown;
        QTimer::singleShot(0, full.get(), [&] {
            if (!full->isVisible())
                return;
            shown = QFileInfo(full->shownPhotoPath()).fileName();
            if (inside)
                inside();
            if (full->isVisible())
                QTest::keyRelease(full.get(), Qt::Key_Escape);
        });
        action();
        QCoreApplication::processEvents(); // the check above, when nothing was shown
        EXPECT_FALSE(full->isVisible());
        EXPECT_TRUE(full->imgFull->photo().isNull()) << "the photo is released";
        return shown;
    }

    QPoint at(double fx, double fy) const {
        return QPoint(int(viewer->imgPic->width() * fx), int(viewer->imgPic->height() * fy));
    }
    QPoint middleColumn() const {
        return QPoint(viewer->imgPic->width() / 2, viewer->imgPic->height() / 2);
    }
    QPoint topRow() const { return QPoint(viewer->imgPic->width() / 4, 0); }

    QString doubleClickAt(QPoint point) {
        QCursor::setPos(viewer->imgPic->mapToGlobal(point));
        return enlargedBy([&] { emit viewer->imgPic->doubleClicked(); });
    }
    // The wallpaper popup after a right-button release: the photo it was opened for, or ""
    // when it did not open.
    QString popupAt(QPoint point, Qt::MouseButton button = Qt::RightButton) {
        QTest::mouseRelease(viewer->imgPic, button, {}, point);
        const bool open = viewer->pmnWork->isVisible();
        viewer->pmnWork->hide();
        return open ? QFileInfo(viewer->wallpaperPhotoPath()).fileName() : QString();
    }

    ModalCatcher catcher;
    AlbumFolder album;
    std::unique_ptr<TfrmMRL> viewer;
    std::unique_ptr<TfrmFullScr> full;
};

TEST_F(FullScreen, DoubleClickAndRightClickPickThePhotoOfTheirHalf) {
    open({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});
    QCursor::setPos(QPoint(3, 4));
    ASSERT_EQ(QCursor::pos(), QPoint(3, 4)) << "the platform keeps the cursor position";
    struct Case {
        const char* where;
        QPoint point;
        const char* photo; // on the first page; "" for none
    };
    const Case cases[] = {
        {"left half", at(0.25, 0.5), "a.bmp"},
        {"right half", at(0.75, 0.5), "b.bmp"},
        {"near the corners", QPoint(1, 1), "a.bmp"},
        {"middle column", middleColumn(), ""},
        {"top row", topRow(), ""},
        {"left edge", QPoint(0, 100), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doubleClickAt(c.point), QLatin1String(c.photo)) << c.where;
        EXPECT_EQ(popupAt(c.point), QLatin1String(c.photo)) << c.where;
    }
    EXPECT_EQ(popupAt(at(0.25, 0.5), Qt::LeftButton), QString()) << "only the right button";
    EXPECT_EQ(popupAt(middleColumn()), QString());
    QCursor::setPos(viewer->imgPic->mapToGlobal(at(0.25, 0.5)));
    EXPECT_EQ(enlargedBy(
                  [&] { QTest::mouseDClick(viewer->imgPic, Qt::MiddleButton, {}, at(0.25, 0.5)); }),
              QString())
        << "only the left button's double click enlarges";
    EXPECT_EQ(QFileInfo(viewer->wallpaperPhotoPath()).fileName(), QStringLiteral("a.bmp"))
        << "a click outside both halves keeps the last path";

    // The last page of an odd album has no right photo.
    viewer->tbnLastClick();
    ASSERT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(doubleClickAt(at(0.25, 0.5)), QStringLiteral("c.bmp"));
    EXPECT_EQ(doubleClickAt(at(0.75, 0.5)), QString());
    EXPECT_EQ(popupAt(at(0.75, 0.5)), QString());
    EXPECT_EQ(enlargedBy([&] { viewer->tbnFullRight->trigger(); }), QString());
    EXPECT_EQ(enlargedBy([&] { viewer->mnnLeft->trigger(); }), QStringLiteral("c.bmp"));
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

TEST_F(FullScreen, AfterAPageFailsTheCommandsActOnThePageStillShown) {
    open({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp"),
          QStringLiteral("d.bmp")});
    album.write(QStringLiteral("pic/c.bmp"), "not a picture");
    viewer->tbnNext->trigger(); // the error is reported; the first page stays on screen
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(doubleClickAt(at(0.25, 0.5)), QStringLiteral("a.bmp"));
    EXPECT_EQ(popupAt(at(0.75, 0.5)), QStringLiteral("b.bmp"));
    EXPECT_EQ(enlargedBy([&] { viewer->tbnFullRight->trigger(); }), QStringLiteral("b.bmp"));
}

TEST_F(FullScreen, ThePlaceholderIsEnlargedOnlyByTheButtonsAndShortCuts) {
    open({QStringLiteral("EMPTY.BMP"), QStringLiteral("b.bmp")});
    EXPECT_EQ(doubleClickAt(at(0.25, 0.5)), QString());
    EXPECT_EQ(popupAt(at(0.25, 0.5)), QString());
    EXPECT_EQ(doubleClickAt(at(0.75, 0.5)), QStringLiteral("b.bmp"));
    EXPECT_EQ(enlargedBy([&] { viewer->tbnFullLeft->trigger(); }), QStringLiteral("EMPTY.BMP"));
    EXPECT_EQ(enlargedBy([&] { viewer->mnnRight->trigger(); }), QStringLiteral("b.bmp"));

    // The full-screen window offers the wallpaper for what it shows, placeholder included.
    const QString path = album.file(QStringLiteral("pic/EMPTY.BMP"));
    enlargedBy(
        [&] { viewer->tbnFullLeft->trigger(); },
        [&] {
            EXPECT_EQ(full->shownPhotoPath(), path);
            QMenu* wall = full->pmnWork->actions().value(0)->menu();
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(full->pmnWork->actions().value(0)->text(),
                      QStringLiteral("На рабочий стол..."));
            QStringList items;
            for (QAction* action : wall->actions())
                items << action->text() + QString::number(action->data().toInt());
            EXPECT_EQ(items,
                      QStringList({QStringLiteral("Пропорционально4"), QStringLiteral("Растянуть3"),
                                   QStringLiteral("По центру1"), QStringLiteral("Плиткой2")}));
            // A photo gone by now: the command does nothing and says nothing.
            QFile::remove(path);
            wall->actions().value(2)->trigger();
            EXPECT_TRUE(full->isVisible()) << "the view stays open";
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        });
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

TEST_F(FullScreen, TheViewIsModalFullScreenAndTheSlideShowGoesOn) {
    open({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});
    viewer->mnnSlide->trigger();
    enlargedBy([&] { viewer->tbnFullLeft->trigger(); },
               [&] {
                   EXPECT_EQ(full->windowModality(), Qt::ApplicationModal);
                   EXPECT_TRUE(full->isFullScreen());
                   EXPECT_TRUE(full->windowFlags() & Qt::FramelessWindowHint);
                   EXPECT_EQ(full->imgFull->photo().size(), QSize(60, 40));
                   const QRect drawn = full->imgFull->photoRect();
                   EXPECT_TRUE(drawn.width() == full->width() || drawn.height() == full->height())
                       << "a small photo is enlarged to the screen";
                   EXPECT_TRUE(viewer->tmrSlide->isActive());
                   QMetaObject::invokeMethod(viewer->tmrSlide, "timeout");
                   EXPECT_EQ(viewer->currentPage(), 2) << "pages turn behind the view";
               });
}

TEST_F(FullScreen, EnterOrEscReleasedCloseTheViewOtherKeysDoNot) {
    open({QStringLiteral("a.bmp")});
    struct Case {
        Qt::Key key;
        bool closes;
    };
    const Case cases[] = {{Qt::Key_Escape, true},
                          {Qt::Key_Return, true},
                          {Qt::Key_Enter, true},
                          {Qt::Key_Space, false},
                          {Qt::Key_A, false}};
    for (const Case& c : cases) {
        enlargedBy([&] { viewer->tbnFullLeft->trigger(); },
                   [&] {
                       QTest::keyPress(full.get(), c.key);
                       EXPECT_TRUE(full->isVisible()) << "nothing happens on the press";
                       QKeyEvent repeat(QEvent::KeyRelease, c.key, Qt::NoModifier, QString(), true);
                       QCoreApplication::sendEvent(full.get(), &repeat);
                       EXPECT_TRUE(full->isVisible()) << "an auto-repeat release is ignored";
                       QTest::keyRelease(full.get(), c.key);
                       EXPECT_EQ(full->isVisible(), !c.closes) << c.key;
                       EXPECT_EQ(full->imgFull->photo().isNull(), c.closes) << c.key;
                   });
    }
    // A double click on the picture closes it too; the middle button's does not.
    enlargedBy([&] { viewer->tbnFullLeft->trigger(); },
               [&] {
                   QTest::mouseDClick(full->imgFull, Qt::MiddleButton);
                   EXPECT_TRUE(full->isVisible());
                   QTest::mouseDClick(full->imgFull, Qt::LeftButton);
                   EXPECT_FALSE(full->isVisible());
               });
}

TEST_F(FullScreen, APhotoThatCannotBeReadShowsTheErrorAndNoWindow) {
    open({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    // Claims 20000 x 20000: more than a picture may have.
    QByteArray huge("BM", 2);
    const auto put32 = [&huge](qint32 value) {
        huge.append(reinterpret_cast<const char*>(&value), 4);
    };
    put32(54);
    put32(0);
    put32(54);
    put32(40);
    put32(20000);
    put32(20000);
    huge.append("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i)
        put32(0);
    album.write(QStringLiteral("pic/b.bmp"), huge);
    QFile::remove(album.file(QStringLiteral("pic/a.bmp")));

    EXPECT_EQ(enlargedBy([&] { viewer->tbnFullLeft->trigger(); }), QString());
    EXPECT_EQ(enlargedBy([&] { viewer->tbnFullRight->trigger(); }), QString());
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_FALSE(catcher.texts[0].isEmpty());
    EXPECT_NE(catcher.texts[0], catcher.texts[1]);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FullScreen, StaysOnTopAsTheSettingSays) {
    album.write(QStringLiteral("mrl.ini"), "[Options]\r\nStayOnTop=1\r\n");
    TfrmFullScr onTop;
    EXPECT_TRUE(onTop.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(onTop.windowFlags() & Qt::FramelessWindowHint);
    onTop.setStayOnTop(false);
    EXPECT_FALSE(onTop.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(onTop.windowFlags() & Qt::FramelessWindowHint);

    album.write(QStringLiteral("mrl.ini"), "[Options]\r\nStayOnTop=0\r\n");
    TfrmFullScr normal;
    EXPECT_FALSE(normal.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The mean difference of two pictures of one size, per colour channel.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(x.constScanLine(row)[i] - y.constScanLine(row)[i]);
    return double(sum) / (double(x.width()) * x.height() * 3);
}

// A photo of bands and a diagonal, so that a photo drawn shifted or stretched shows.
QImage bandedPhoto(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    for (int band = 0; band < 6; ++band)
        painter.fillRect(QRect(band * width / 6, 0, width / 6 + 1, height),
                         QColor::fromHsv(band * 55, 180, 90 + band * 25));
    painter.setPen(QPen(Qt::white, width / 100.0));
    painter.drawLine(0, 0, width, height);
    return photo;
}

// The view of a huge photo holds only what the screen needs, and draws it in the same place and
// as sharp as from the whole photo.
TEST_F(FullScreen, AHugePhotoIsPlacedByItsFullSizeAndDrawnAsFromTheWholePhoto) {
    // Decoded at 1128 x 845 for the offscreen test screen (800 x 800), a size that alone would
    // be placed a pixel taller: the place must come from the full size.
    const QSize photoSize(3007, 2251);
    const QString path = album.file(QStringLiteral("pic/huge.jpg"));
    QDir().mkpath(album.file(QStringLiteral("pic")));
    ASSERT_TRUE(bandedPhoto(photoSize.width(), photoSize.height()).save(path, "JPEG", 90));
    full = std::make_unique<TfrmFullScr>();
    enlargedBy([&] { full->showPhoto(path); },
               [&] {
                   const FullPicture& picture = *full->imgFull;
                   EXPECT_EQ(picture.photoFullSize(), photoSize);
                   const QRect place = picture.photoRect();
                   EXPECT_EQ(place, mrl::fullScreenPhotoRect(photoSize, picture.size()));
                   EXPECT_NE(place,
                             mrl::fullScreenPhotoRect(picture.photo().size(), picture.size()));
                   EXPECT_GE(picture.photo().width(), place.width());
                   EXPECT_GE(picture.photo().height(), place.height());
                   EXPECT_LT(picture.photo().width(), photoSize.width() / 2);

                   const QImage drawn = full->imgFull->grab().toImage().copy(place);
                   const QImage whole = mrl::loadPicture(path).scaled(
                       place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                   EXPECT_LE(meanDifference(drawn, whole), 2.0);
               });
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

} // namespace
