// Photos of the full-screen view decoded in the background: handed out as a decoding on the
// spot would give them, only while the file is unchanged, never when they failed; photos no
// longer wanted are dropped; a zoom decoding is full size up to its limit.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "services/picture/PictureLoader.h"
#include "services/view/EnlargedPhoto.h"
#include "services/view/PhotoPreparer.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::PhotoPreparer;
using mrl::test::AlbumFolder;

void waitUntilIdle(const PhotoPreparer& preparer) {
    QElapsedTimer waited;
    waited.start();
    while (!preparer.idle() && waited.elapsed() < 10'000)
        QThread::msleep(5);
    ASSERT_TRUE(preparer.idle());
}

TEST(PhotoPreparer, HandsOutPhotosAsReadOnTheSpotWhileTheirFilesAreUnchanged) {
    AlbumFolder album;
    const QSize screen(400, 300);
    const QString jpeg = album.writePicture(QStringLiteral("pic/a.jpg"), 1600, 1200, Qt::red);
    const QString bitmap = album.writePicture(QStringLiteral("pic/b.bmp"), 900, 500, Qt::blue);
    const QString broken = album.write(QStringLiteral("pic/c.jpg"), "not a picture");
    const QString changed = album.writePicture(QStringLiteral("pic/d.bmp"), 90, 50, Qt::green);

    PhotoPreparer preparer;
    preparer.prepare({jpeg, bitmap}, screen);
    waitUntilIdle(preparer);
    for (const QString& path : {jpeg, bitmap}) {
        const std::optional<mrl::ShownPicture> prepared = preparer.take(path, screen);
        ASSERT_TRUE(prepared) << qPrintable(path);
        const mrl::ShownPicture onTheSpot = mrl::loadFullScreenPhoto(path, screen);
        EXPECT_EQ(prepared->fullSize, onTheSpot.fullSize);
        EXPECT_EQ(prepared->image, onTheSpot.image) << qPrintable(path);
        EXPECT_EQ(prepared->image.format(), onTheSpot.image.format());
        EXPECT_FALSE(preparer.take(path, screen)) << "each is handed out once";
    }

    preparer.prepare({broken, changed}, screen);
    waitUntilIdle(preparer);
    EXPECT_FALSE(preparer.take(broken, screen)) << "a failure is left for the view to report";
    album.writePicture(QStringLiteral("pic/d.bmp"), 91, 50, Qt::green);
    EXPECT_FALSE(preparer.take(changed, screen)) << "the file changed after it was read";

    preparer.prepare({jpeg}, screen);
    EXPECT_FALSE(preparer.take(jpeg, QSize(800, 600))) << "prepared for another screen";
    EXPECT_FALSE(preparer.take(bitmap, screen)) << "never asked for";
}

TEST(PhotoPreparer, DropsPhotosNoLongerNextToTheOneShown) {
    AlbumFolder album;
    const QSize screen(200, 200);
    QStringList paths;
    for (int n = 0; n < 4; ++n)
        paths << album.writePicture(QStringLiteral("pic/%1.bmp").arg(n), 300, 200, Qt::gray);
    PhotoPreparer preparer;
    preparer.prepare({paths[0], paths[1], paths[2]}, screen); // the third is past the limit
    waitUntilIdle(preparer);
    preparer.prepare({paths[1], paths[3]}, screen);
    waitUntilIdle(preparer);
    EXPECT_FALSE(preparer.take(paths[0], screen));
    EXPECT_FALSE(preparer.take(paths[2], screen));
    EXPECT_TRUE(preparer.take(paths[1], screen));
    EXPECT_TRUE(preparer.take(paths[3], screen));
    preparer.prepare({paths[0]}, screen);
    preparer.clear();
    EXPECT_TRUE(preparer.idle());
    EXPECT_FALSE(preparer.take(paths[0], screen));
}

TEST(PhotoPreparer, DecodesForZoomInFullUpToItsLimit) {
    AlbumFolder album;
    const QString path = album.writePicture(QStringLiteral("pic/a.jpg"), 1600, 1200, Qt::red);
    PhotoPreparer preparer;
    const mrl::PreparedPicture sharp = preparer.decodeForZoom(path, QSize(1600, 1200)).result();
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->image.size(), QSize(1600, 1200));
    EXPECT_EQ(sharp->image, mrl::loadPicture(path).convertToFormat(QImage::Format_RGB32));
    const QString broken = album.write(QStringLiteral("pic/b.jpg"), "not a picture");
    EXPECT_FALSE(preparer.decodeForZoom(broken, QSize(10, 10)).result());

    EXPECT_EQ(mrl::zoomDecodingArea(QSize(6000, 4000)), QSize(6000, 4000));
    const QSize reduced = mrl::zoomDecodingArea(QSize(20000, 15000)); // 300 megapixels
    EXPECT_LE(qint64(reduced.width()) * reduced.height(), PhotoPreparer::kMostZoomPixels);
    EXPECT_NEAR(double(reduced.width()) / reduced.height(), 20000.0 / 15000.0, 0.001);
}

} // namespace
