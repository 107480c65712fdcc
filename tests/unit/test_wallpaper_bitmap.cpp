// The wallpaper bitmap: its geometry per mode, the pixels drawn from real photo files, and the
// file SetDesktopWallpaper leaves (or does not leave) in the backgrounds folder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "services/sysdocs/SysDocs.h"
#include "services/view/WallpaperBitmap.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::wallpaperLayout;

// One row of the table: the canvas is the size of the finished bitmap, and the four edges say
// where the whole photo lies on it. Edges may fall outside the canvas, as with top -77, and that
// part is cut off.
struct LayoutCase {
    int mode;
    QSize photo;
    QSize screen;
    QSize canvas;
    int left, top, right, bottom; // right and bottom exclusive
};

TEST(WallpaperLayout, PlacesThePhotoPerMode) {
    const QSize xga(1024, 768);
    // In mode 4 a photo wider than high is fitted to the screen's width, even if it then
    // overflows: 1000 x 900 on 1024 x 768 gives k = 1.024 and 922 rows, so top = 384 - 461 = -77.
    // Square and upright photos are fitted to the height: 1200 x 1600 gives k = 0.48 and 576
    // columns, so left = 512 - 288 = 224. Both halves are whole-number divisions: 533 rows on 600
    // start at 300 - 266 = 34.
    const LayoutCase cases[] = {
        // The photo at its own size, whatever the screen.
        {1, {1600, 1200}, xga, {1600, 1200}, 0, 0, 1600, 1200},
        {2, {37, 5000}, xga, {37, 5000}, 0, 0, 37, 5000},
        // Stretched over the screen, aspect ignored (4:3 on 16:9).
        {3, {1600, 1200}, {1920, 1080}, {1920, 1080}, 0, 0, 1920, 1080},
        // Scaled with the aspect kept.
        {4, {1600, 1200}, xga, xga, 0, 0, 1024, 768},
        {4, {1200, 1600}, xga, xga, 224, 0, 800, 768},
        {4, {2000, 1000}, xga, xga, 0, 128, 1024, 640},
        {4, {1000, 900}, xga, xga, 0, -77, 1024, 845},
        {4, {500, 333}, {800, 600}, {800, 600}, 0, 34, 800, 567},
        {4, {640, 640}, xga, xga, 128, 0, 896, 768},
        // Exact halves round to the even neighbour: 512 * 1001 / 1024 = 500.5 gives 500,
        // 512 * 1003 / 1024 = 501.5 gives 502 (1003 / 2 - 502 / 2 = 250).
        {4, {1024, 512}, {1001, 600}, {1001, 600}, 0, 50, 1001, 550},
        {4, {1024, 512}, {1003, 600}, {1003, 600}, 0, 49, 1003, 551},
        {4, {512, 1024}, {800, 1001}, {800, 1001}, 150, 0, 650, 1001},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", photo " << c.photo.width() << "x"
                                        << c.photo.height() << ", screen " << c.screen.width()
                                        << "x" << c.screen.height());
        const mrl::WallpaperLayout layout =
            wallpaperLayout(mrl::WallpaperMode(c.mode), c.photo, c.screen);
        EXPECT_EQ(layout.canvas, c.canvas);
        EXPECT_EQ(layout.target.left(), c.left);
        EXPECT_EQ(layout.target.top(), c.top);
        // The sums give exclusive edges, as the table has them; right() and bottom() of a QRect
        // name the last column and row inside it.
        EXPECT_EQ(layout.target.left() + layout.target.width(), c.right);
        EXPECT_EQ(layout.target.top() + layout.target.height(), c.bottom);
    }
}

// A half goes to the even neighbour, so 500.5 falls and 501.5 rises. The third value shows that
// other fractions go to the nearest number and are not cut off.
TEST(WallpaperLayout, RoundsHalvesToEven) {
    EXPECT_EQ(mrl::scaledLength(1001, 0.5), 500);
    EXPECT_EQ(mrl::scaledLength(1003, 0.5), 502);
    EXPECT_EQ(mrl::scaledLength(333, 1.6), 533); // 532.8
}

// Each pixel tells where it came from: red = column * 8, green = row * 8.
QImage coordinatePicture(int width, int height) {
    // Width and height must stay at 32 or below: 31 * 8 = 248 still fits a colour channel, 32 * 8
    // = 256 does not.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 8, y * 8, 100));
    return image;
}

// The colour coordinatePicture() gives the pixel at (x, y). Both must use the same formula, since
// the tests find the source pixel of a wallpaper pixel by comparing with it.
QColor fromPhoto(int x, int y) {
    return QColor(x * 8, y * 8, 100);
}

class WallpaperBitmap : public testing::Test {
protected:
    // BMP keeps pixels exactly, which lets the tests compare colours for equality. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    QString writeBitmap(const QString& name, const QImage& image) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(WallpaperBitmap, ScaledCropsTheTopAndBottomEvenly) {
    // 30 x 27 on 30 x 20: k = 1, the photo is 7 rows too high; 13 - 10 = 3 rows go above.
    const QString photo = writeBitmap("p.bmp", coordinatePicture(30, 27));
    const QImage wall = mrl::buildWallpaperBitmap(photo, mrl::WallpaperMode::Scaled, QSize(30, 20));
    ASSERT_EQ(wall.size(), QSize(30, 20));
    EXPECT_EQ(wall.pixelColor(0, 0), fromPhoto(0, 3));
    // Row 19 + 3 = 22 is the last one shown; the photo's rows 23 to 26 are cut off, one more than
    // at the top.
    EXPECT_EQ(wall.pixelColor(29, 19), fromPhoto(29, 22));
}

TEST_F(WallpaperBitmap, ScaledRepeatsPixelsAndFillsTheBandsBlack) {
    // 4 x 2 on 8 x 8: doubled to 8 x 4 between rows 2 and 6, without smoothing.
    const QString photo = writeBitmap("p.bmp", coordinatePicture(4, 2));
    const QImage wall = mrl::buildWallpaperBitmap(photo, mrl::WallpaperMode::Scaled, QSize(8, 8));
    ASSERT_EQ(wall.size(), QSize(8, 8));
    // Rows 2 and 5 are the first and last of the photo, rows 1 and 6 the nearest ones of the
    // bands, so a shift by a single row fails. Columns 0 and 1 must both equal photo column 0;
    // smoothing would blend neighbours.
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(wall.pixelColor(x, 1), QColor(Qt::black));
        EXPECT_EQ(wall.pixelColor(x, 2), fromPhoto(x / 2, 0));
        EXPECT_EQ(wall.pixelColor(x, 5), fromPhoto(x / 2, 1));
        EXPECT_EQ(wall.pixelColor(x, 6), QColor(Qt::black));
    }
}

TEST_F(WallpaperBitmap, StretchedCoversTheScreenAndDropsPixels) {
    const QString photo = writeBitmap("p.bmp", coordinatePicture(16, 12));
    const QImage wall =
        mrl::buildWallpaperBitmap(photo, mrl::WallpaperMode::Stretched, QSize(8, 9));
    ASSERT_EQ(wall.size(), QSize(8, 9));
    EXPECT_EQ(wall.pixelColor(0, 0), fromPhoto(0, 0));
    // The source position is cut off, not rounded: 8 * 12 / 9 = 10.67 reads row 10. Over the nine
    // rows this skips photo rows 3, 7 and 11.
    EXPECT_EQ(wall.pixelColor(7, 8), fromPhoto(14, 10)); // 7 * 16 / 8, 8 * 12 / 9
}

// Both modes keep the photo at its own 13 x 7 whatever the screen, so the repeating of a tiled
// picture is not part of the bitmap.
TEST_F(WallpaperBitmap, CentredAndTiledGiveTheSameFile) {
    const QString photo = writeBitmap("p.bmp", coordinatePicture(13, 7));
    const QImage centred =
        mrl::buildWallpaperBitmap(photo, mrl::WallpaperMode::Centred, QSize(800, 600));
    const QByteArray centredFile = mrl::encodeWallpaperBmp(centred);
    EXPECT_EQ(centredFile, mrl::encodeWallpaperBmp(mrl::buildWallpaperBitmap(
                               photo, mrl::WallpaperMode::Tiled, QSize(800, 600))));
    // QImage's comparison includes the pixel format, so this also requires an RGB888 result. The
    // image read back from the file is converted first for the same reason.
    EXPECT_EQ(centred, coordinatePicture(13, 7));
    // A Windows bitmap file that reads back as the photo.
    EXPECT_TRUE(centredFile.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(centredFile, "BMP").convertToFormat(QImage::Format_RGB888),
              coordinatePicture(13, 7));
}

TEST_F(WallpaperBitmap, TheExtensionChoosesTheDecoderInAnyLetterCase) {
    QImage green(24, 16, QImage::Format_RGB888);
    green.fill(QColor(0, 200, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&buffer, "JPEG", 95));
    for (const char* name : {"A.JPG", "b.Jpeg", "c.jpg"}) {
        SCOPED_TRACE(name);
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        // Closing flushes the data; the builder opens the file by its name and would otherwise
        // find it incomplete.
        file.close();
        // An empty QSize is enough here, as a centred picture does not depend on the screen.
        const QImage wall =
            mrl::buildWallpaperBitmap(file.fileName(), mrl::WallpaperMode::Centred, QSize());
        ASSERT_EQ(wall.size(), QSize(24, 16));
        // JPEG is lossy, so the green may be off by up to 4 levels.
        EXPECT_NEAR(wall.pixelColor(12, 8).green(), 200, 4);
    }
    // JPEG data behind any other extension is read as a bitmap, and is no valid one.
    QFile disguised(dir_.filePath("d.bmp"));
    ASSERT_TRUE(disguised.open(QIODevice::WriteOnly));
    disguised.write(jpeg);
    disguised.close();
    EXPECT_THROW(
        mrl::buildWallpaperBitmap(disguised.fileName(), mrl::WallpaperMode::Centred, QSize()),
        mrl::AppError);
}

// SetDesktopWallpaper's early ends, before any desktop is asked: the backgrounds folder is
// a private one.
class WallpaperFile : public testing::Test {
protected:
    // The variable must be set before the first call that looks for the backgrounds folder, or the
    // test would work in the user's real one.
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", saved_); }
    QString wallpaperFile() const { return data_.path() + "/backgrounds/mrlWall.bmp"; }

    QTemporaryDir data_;
    mrl::test::AlbumFolder album_;
    QByteArray saved_;
};

TEST_F(WallpaperFile, WindowsDirIsTheBackgroundsFolder) {
    EXPECT_EQ(SysDocs::WindowsDir(), data_.path() + "/backgrounds/");
    // WindowsDir() has to look at the environment at every call for this second value to count;
    // TearDown() puts the variable back.
    qputenv("XDG_DATA_HOME", "relative/share"); // not absolute: ignored
    EXPECT_EQ(SysDocs::WindowsDir(), QDir::homePath() + "/.local/share/backgrounds/");
}

// A path that is no photo file is answered with false, whereas a file that exists but cannot be
// decoded throws, as the next test shows.
TEST_F(WallpaperFile, AMissingPhotoChangesNothing) {
    for (int mode = 1; mode <= 4; ++mode)
        EXPECT_FALSE(
            SysDocs::SetDesktopWallpaper(album_.file("pic/none.jpg"), mrl::WallpaperMode(mode)));
    EXPECT_FALSE(SysDocs::SetDesktopWallpaper(album_.path(),
                                              mrl::WallpaperMode::Centred)); // a folder is no photo
    EXPECT_FALSE(QFile::exists(wallpaperFile()));
}

TEST_F(WallpaperFile, AnUnreadablePhotoWritesNothing) {
    // Both files start with the signature of their format, so the failure comes from the data
    // behind it. The space after \xE0 ends the hex escape.
    album_.write("pic/broken.jpg", "\xFF\xD8\xFF\xE0 not really a JPEG");
    album_.write("pic/broken.bmp", "BM and then nothing");
    EXPECT_THROW(
        SysDocs::SetDesktopWallpaper(album_.file("pic/broken.jpg"), mrl::WallpaperMode::Scaled),
        mrl::AppError);
    // EXPECT_THROW would not give access to the message, so the error is caught by hand, and
    // ADD_FAILURE covers the case that nothing is thrown.
    try {
        SysDocs::SetDesktopWallpaper(album_.file("pic/broken.bmp"), mrl::WallpaperMode::Centred);
        ADD_FAILURE() << "no error";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().contains("Bitmap image is not valid")) << error.what();
    }
    // Neither failure may leave a file, so the photo has to be decoded before the wallpaper file
    // is created.
    EXPECT_FALSE(QFile::exists(wallpaperFile()));
}

} // namespace
