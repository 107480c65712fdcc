// Photos of the full-screen view decoded in the background: handed out as a decoding and
// scaling on the spot would give them, only while the file is unchanged, never when they
// failed; photos no longer wanted are dropped; a zoom decoding is the whole photo upright in
// 32-bit pixels, up to its limit.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "services/picture/PictureLoader.h"
#include "services/view/EnlargedPhoto.h"
#include "services/view/FullScreenFit.h"
#include "services/view/PhotoPreparer.h"
#include "services/view/ZoomDecoding.h"
#include "support/ExifBlocks.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::PhotoPreparer;
using mrl::PhotoScreen;
using mrl::test::AlbumFolder;

// Polls every 5 ms and gives up after ten seconds, so a preparer that hangs fails the test instead
// of blocking it. A failed ASSERT leaves only this helper; the calling test goes on.
void waitUntilIdle(const PhotoPreparer& preparer) {
    QElapsedTimer waited;
    waited.start();
    while (!preparer.idle() && waited.elapsed() < 10'000)
        QThread::msleep(5);
    ASSERT_TRUE(preparer.idle());
}

TEST(PhotoPreparer, HandsOutPhotosAsReadOnTheSpotWhileTheirFilesAreUnchanged) {
    AlbumFolder album;
    // The view is 200 x 150 in logical units. At ratio 2.0 that makes the 400 x 300 device pixels
    // the photo is decoded for.
    const PhotoScreen screen{QSize(400, 300), QSize(200, 150), 2.0};
    const QString jpeg = album.writePicture(QStringLiteral("pic/a.jpg"), 1600, 1200, Qt::red);
    const QString bitmap = album.writePicture(QStringLiteral("pic/b.bmp"), 900, 500, Qt::blue);
    const QString broken = album.write(QStringLiteral("pic/c.jpg"), "not a picture");
    const QString changed = album.writePicture(QStringLiteral("pic/d.bmp"), 90, 50, Qt::green);

    PhotoPreparer preparer;
    preparer.prepare({jpeg, bitmap}, screen);
    waitUntilIdle(preparer);
    for (const QString& path : {jpeg, bitmap}) {
        const std::optional<mrl::PreparedPhoto> prepared = preparer.take(path, screen);
        ASSERT_TRUE(prepared) << qPrintable(path);
        // The reference is the same photo read synchronously for the same device pixels; image,
        // format and fitted copy must not show that the work was done in the background.
        const mrl::ShownPicture onTheSpot = mrl::loadFullScreenPhoto(path, screen.devicePixels);
        EXPECT_EQ(prepared->picture.fullSize, onTheSpot.fullSize);
        EXPECT_EQ(prepared->picture.image, onTheSpot.image) << qPrintable(path);
        EXPECT_EQ(prepared->picture.image.format(), onTheSpot.image.format());
        const QImage fitted = mrl::fittedPhoto(onTheSpot, screen);
        EXPECT_EQ(prepared->fitted, fitted) << qPrintable(path);
        // The rectangle is in view units, hence the factor 2. For the 1600 x 1200 photo it is 200
        // x 150, so the fitted image must be 400 x 300.
        EXPECT_EQ(prepared->fitted.size(),
                  mrl::fullScreenPhotoRect(onTheSpot.fullSize, screen.view).size() * 2)
            << "in device pixels";
        EXPECT_FALSE(preparer.take(path, screen)) << "each is handed out once";
    }

    preparer.prepare({broken, changed}, screen);
    waitUntilIdle(preparer);
    EXPECT_FALSE(preparer.take(broken, screen)) << "a failure is left for the view to report";
    // The new picture is one column wider, so the content differs and not only the time of
    // writing.
    album.writePicture(QStringLiteral("pic/d.bmp"), 91, 50, Qt::green);
    EXPECT_FALSE(preparer.take(changed, screen)) << "the file changed after it was read";

    preparer.prepare({jpeg}, screen);
    // No wait comes before these two calls: the answer must be empty whether or not the decoding
    // has finished by then.
    EXPECT_FALSE(preparer.take(jpeg, PhotoScreen{QSize(800, 600), QSize(800, 600), 1.0}))
        << "prepared for another screen";
    EXPECT_FALSE(preparer.take(bitmap, screen)) << "never asked for";
}

TEST(PhotoPreparer, DropsPhotosNoLongerNextToTheOneShown) {
    AlbumFolder album;
    const PhotoScreen screen{QSize(200, 200), QSize(200, 200), 1.0};
    QStringList paths;
    for (int n = 0; n < 4; ++n)
        paths << album.writePicture(QStringLiteral("pic/%1.bmp").arg(n), 300, 200, Qt::gray);
    PhotoPreparer preparer;
    preparer.prepare({paths[0], paths[1], paths[2]}, screen); // the third is past the limit
    waitUntilIdle(preparer);
    // The second photo is in both lists, so it must still be there after this call. The first is
    // dropped although its decoding has finished, which makes room for the fourth.
    preparer.prepare({paths[1], paths[3]}, screen);
    waitUntilIdle(preparer);
    EXPECT_FALSE(preparer.take(paths[0], screen));
    EXPECT_FALSE(preparer.take(paths[2], screen));
    EXPECT_TRUE(preparer.take(paths[1], screen));
    EXPECT_TRUE(preparer.take(paths[3], screen));
    preparer.prepare({paths[0]}, screen);
    // Called straight after prepare, so the decoding may be waiting, running or finished. In each
    // case the preparer must be idle at once and have nothing to hand out.
    preparer.clear();
    EXPECT_TRUE(preparer.idle());
    EXPECT_FALSE(preparer.take(paths[0], screen));
}

TEST(PhotoPreparer, DecodesForZoomTheWholePhotoUprightAndHalvesItDownToTheScreenSize) {
    AlbumFolder album;
    const QString path = album.writePicture(QStringLiteral("pic/a.jpg"), 1600, 1200, Qt::red);
    PhotoPreparer preparer;
    // The last argument is the least width of a halved level. result() waits for the decoding, so
    // waitUntilIdle is not needed here.
    const mrl::Decoded<mrl::ZoomPicture> sharp =
        preparer.decodeForZoom(path, QSize(1600, 1200), 300).result();
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->fullSize, QSize(1600, 1200));
    std::vector<QSize> sizes;
    for (const QImage& level : sharp->levels) {
        sizes.push_back(level.size());
        EXPECT_EQ(level.format(), QImage::Format_RGB32);
    }
    // Widths go 1600, 800, 400; the next would be 200, below the 300 asked for, so the list ends
    // there.
    EXPECT_EQ(sizes, std::vector<QSize>({{1600, 1200}, {800, 600}, {400, 300}}))
        << "halved while not narrower than the photo read for the screen";
    // QImage equality also compares the format, and loadPicture gives RGB888, hence the
    // conversion.
    EXPECT_EQ(sharp->levels[0], mrl::loadPicture(path).convertToFormat(QImage::Format_RGB32));

    // Photos a camera stored turned: upright as the whole photo is read.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // The pixels are stored turned and the EXIF orientation says how to turn them back, so
        // each of the eight files must come out as the same upright 160 x 120 picture.
        const QString turned =
            album.write(QStringLiteral("pic/turned%1.jpg").arg(orientation),
                        mrl::test::cameraJpeg(
                            mrl::test::storedByCamera(mrl::test::quarters(160, 120), orientation),
                            mrl::test::withOrientation(orientation)));
        // With a least width of 160 the first halving, to 80, is already too narrow, which leaves
        // the single level checked below.
        const mrl::Decoded<mrl::ZoomPicture> upright =
            preparer.decodeForZoom(turned, QSize(160, 120), 160).result();
        ASSERT_TRUE(upright) << orientation;
        ASSERT_EQ(upright->levels.size(), 1u);
        EXPECT_EQ(upright->levels[0],
                  mrl::loadPicture(turned).convertToFormat(QImage::Format_RGB32))
            << orientation;
    }
    const QString broken = album.write(QStringLiteral("pic/b.jpg"), "not a picture");
    EXPECT_FALSE(preparer.decodeForZoom(broken, QSize(10, 10), 1).result());
    const QString empty = album.write(QStringLiteral("pic/c.jpg"), "");
    // An empty file is no error for the loader, which gives a null picture. For the zoom it must
    // still count as a failure.
    EXPECT_FALSE(preparer.decodeForZoom(empty, QSize(10, 10), 1).result());
    // The size passed in is that of the photo on screen. One column of difference is enough to
    // refuse the decoding.
    EXPECT_FALSE(preparer.decodeForZoom(path, QSize(1601, 1200), 300).result())
        << "the file is no longer the photo shown";

    EXPECT_EQ(mrl::zoomDecodingArea(QSize(6000, 4000)), QSize(6000, 4000));
    const QSize reduced = mrl::zoomDecodingArea(QSize(20000, 15000)); // 300 megapixels
    EXPECT_LE(qint64(reduced.width()) * reduced.height(), mrl::kMostZoomPixels);
    // Both sides are rounded to whole pixels, so the proportions can be kept only approximately.
    EXPECT_NEAR(double(reduced.width()) / reduced.height(), 20000.0 / 15000.0, 0.001);
}

TEST(PhotoPreparer, HalvingAveragesFourPixelsAndLeavesOutAnOddEdge) {
    // Of 5 x 3 pixels only 4 x 2 form whole squares of four, which gives 2 x 1. The channel sums
    // 3, 101 and 510 leave remainders 3, 1 and 2, so rounding up, rounding down and an exact half
    // are all covered.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(9, 9, 9)); // the odd last column and row
    image.setPixel(0, 0, qRgb(0, 10, 255));
    image.setPixel(1, 0, qRgb(1, 20, 255));
    image.setPixel(0, 1, qRgb(1, 30, 0));
    image.setPixel(1, 1, qRgb(1, 41, 0));
    const QImage half = mrl::halved(image);
    ASSERT_EQ(half.size(), QSize(2, 1));
    EXPECT_EQ(half.pixel(0, 0), qRgb(1, 25, 128)); // 3/4 rounds to 1, 101/4 to 25, 510/4 to 128
    EXPECT_EQ(half.pixel(1, 0), qRgb(9, 9, 9));
}

} // namespace
