// The program's own art: the default skin's bitmaps, the photo generator and the icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "demo_photos.h"
#include "forms/ProgramIcon.h"
#include "forms/ToolbarIcons.h"
#include "skin/skin_art.h"

namespace {

using mrl::skingen::Corner;

// Reads the depth from the file itself, because QImage may hold a loaded picture in another
// format. In a BMP the 16-bit depth field starts at byte 28, low byte first, so 24 shows up there
// directly. A file that cannot be opened or is shorter than 30 bytes gives -1, which fails the
// comparison with 24.
int bmpBitsPerPixel(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    return header.size() < 30 ? -1 : static_cast<unsigned char>(header[28]);
}

// Mean grey level, 0 to 255, of column x over the rows from fromY up to but not including toY. toY
// must be greater than fromY, since the sum is divided by the row count.
double columnLuma(const QImage& image, int x, int fromY, int toY) {
    double sum = 0;
    for (int y = fromY; y < toY; ++y)
        sum += qGray(image.pixel(x, y));
    return sum / (toY - fromY);
}

TEST(SkinArt, WritesFiveTwentyFourBitBitmapsThatLoad) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(mrl::skingen::writeSkin(dir.filePath("mrl"), &error)) << error.toStdString();
    for (const QString& name : mrl::skingen::skinFileNames()) {
        const QString path = dir.filePath("mrl/" + name);
        EXPECT_FALSE(QImage(path).isNull()) << name.toStdString();
        EXPECT_EQ(bmpBitsPerPixel(path), 24) << name.toStdString();
    }
}

TEST(SkinArt, WriteFailsWhenTheFolderCannotBeMade) {
    QTemporaryDir dir;
    // A plain file takes the place of the parent folder, so creating mrl below it fails whatever
    // rights the test runs with.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(mrl::skingen::writeSkin(dir.filePath("file/mrl"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Each corner piece is keyed by its bottom-left pixel, covers the photo's corner it is named
// for and leaves the opposite corner of its square transparent.
TEST(SkinArt, CornerPiecesAreKeyedAndOrientedForTheirCorner) {
    struct Case {
        Corner corner;
        QPoint pocket;   // just inside the pocket's outer corner
        QPoint opposite; // the far corner of the square
    };
    const int s = 48;
    // With s at 48 the last row and column are 47. The top right piece, for example, must be
    // painted at (42, 3) and transparent at (0, 47).
    const Case cases[] = {
        {Corner::TopLeft, {3, 3}, {s - 1, s - 1}},
        {Corner::TopRight, {s - 6, 3}, {0, s - 1}},
        {Corner::BottomLeft, {3, s - 6}, {s - 1, 0}},
        {Corner::BottomRight, {s - 6, s - 6}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.corner));
        const QImage piece = mrl::skingen::makePhotoCorner(c.corner, s);
        const QRgb key = piece.pixel(0, s - 1);
        // qRgb() sets the alpha to opaque, so just the three colour parts are compared with the
        // constant.
        EXPECT_EQ(qRgb(qRed(key), qGreen(key), qBlue(key)), mrl::skingen::kCornerKey);
        EXPECT_NE(piece.pixel(c.pocket), key);
        EXPECT_EQ(piece.pixel(c.opposite), key);
        int keyed = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                keyed += piece.pixel(x, y) == key ? 1 : 0;
        // Of 2304 pixels more than 576 and fewer than 1728 must be transparent, which rules out a
        // nearly empty and a nearly full piece.
        EXPECT_GT(keyed, s * s / 4);
        EXPECT_LT(keyed, s * s * 3 / 4);
    }
}

TEST(SkinArt, BackgroundKeyColourOnlyOutsideTheRoundedCorners) {
    const QImage page = mrl::skingen::makePageBackground(480, 520);
    const QRgb key = page.pixel(0, page.height() - 1);
    EXPECT_EQ(key, mrl::skingen::kPageKey);
    // Anywhere else the key colour would punch a hole into the paper.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) != key)
                continue;
            // On a 480 by 520 page this allows x below 12 with y below 12 or from 508 on. The
            // right edge, where the spine is, gets no such allowance.
            const bool nearLeftCorner = x < 12 && (y < 12 || y >= page.height() - 12);
            ASSERT_TRUE(nearLeftCorner) << "key colour at " << x << "," << y;
        }
    }
}

TEST(SkinArt, BackgroundDarkensTowardTheSpine) {
    const QImage page = mrl::skingen::makePageBackground(480, 520);
    // The middle half of the height, rows 130 to 389, keeps the rounded corners out of the
    // averages.
    const int top = page.height() / 4;
    const int bottom = page.height() * 3 / 4;
    const double middle = columnLuma(page, page.width() / 2, top, bottom);
    const double spine = columnLuma(page, page.width() - 1, top, bottom);
    EXPECT_LT(spine, middle - 30);
    // The outer edge is the cover, darker than the paper too.
    EXPECT_LT(columnLuma(page, 2, top, bottom), middle);
}

// Each kind is drawn twice with seed 7 and once with seed 8: equal arguments must give equal
// pixels, and the seed must really change the picture.
TEST(PhotoGenerator, SameSeedSamePictureOtherSeedOtherPicture) {
    for (int kind = 0; kind < mrl::photogen::kPhotoKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const QImage a = mrl::photogen::makePhoto(kind, 160, 120, 7);
        EXPECT_EQ(a.size(), QSize(160, 120));
        EXPECT_EQ(a, mrl::photogen::makePhoto(kind, 160, 120, 7));
        EXPECT_NE(a, mrl::photogen::makePhoto(kind, 160, 120, 8));
    }
}

TEST(PhotoGenerator, PicturesAreNotFlat) {
    for (int kind = 0; kind < mrl::photogen::kPhotoKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const QImage photo = mrl::photogen::makePhoto(kind, 200, 150, 3);
        std::set<QRgb> colours;
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x) {
                colours.insert(photo.pixel(x, y));
                darkest = std::min(darkest, qGray(photo.pixel(x, y)));
                lightest = std::max(lightest, qGray(photo.pixel(x, y)));
            }
        }
        // A 200 by 150 photo has 30000 pixels, so the colours must number more than a tenth of
        // that.
        EXPECT_GT(colours.size(), 3000u);
        EXPECT_GT(lightest - darkest, 100);
    }
}

TEST(PhotoGenerator, JpegFilesReadBackAtTheirSize) {
    QTemporaryDir dir;
    const QString small = dir.filePath("small.jpg");
    mrl::photogen::writeJpeg(mrl::photogen::makePhoto(0, 320, 240, 1), small, 90);
    EXPECT_EQ(QImage(small).size(), QSize(320, 240));

    const QString large = dir.filePath("large.jpg");
    mrl::photogen::writeLargeJpeg(large, 6000, 4000, 5);
    QImageReader reader(large);
    EXPECT_EQ(reader.size(), QSize(6000, 4000));
    // Set before read(), so the picture comes out at 600 by 400 instead of as 24 million pixels.
    reader.setScaledSize(QSize(600, 400));
    EXPECT_FALSE(reader.read().isNull());
}

TEST(PhotoGenerator, UnwritableJpegThrowsAndLeavesNoFile) {
    QTemporaryDir dir;
    // The folder is not created, so the file cannot be opened for writing.
    const QString path = dir.filePath("missing-folder/a.jpg");
    EXPECT_THROW(mrl::photogen::writeJpeg(mrl::photogen::makePhoto(1, 32, 32, 1), path, 90),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Icons, EveryToolbarIndexHasADistinctSixteenPixelPicture) {
    std::vector<QImage> pictures;
    for (int index = 0; index < mrl::forms::kToolbarIconCount; ++index) {
        SCOPED_TRACE(index);
        const QIcon icon = mrl::forms::toolbarIcon(index);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
        // Looks are compared on ownToolbarIcon(), each picture against those of the lower indices,
        // so every pair is checked once.
        const QImage own = mrl::forms::ownToolbarIcon(index).pixmap(16, 16).toImage();
        for (const QImage& other : pictures)
            EXPECT_NE(own, other) << "two buttons would look the same";
        pictures.push_back(own);
    }
    // Valid indices run from 0 to kToolbarIconCount - 1; one step outside at either end must give
    // a null icon.
    EXPECT_TRUE(mrl::forms::toolbarIcon(-1).isNull());
    EXPECT_TRUE(mrl::forms::toolbarIcon(mrl::forms::kToolbarIconCount).isNull());
}

TEST(Icons, ProgramIconFromSixteenToTwoHundredFiftySix) {
    EXPECT_FALSE(mrl::forms::programIcon().isNull());
    const QIcon album = mrl::forms::albumIcon();
    // QIcon::pixmap() may return a smaller picture than asked for but not a larger one, so an
    // exact 256 shows that the icon really offers that size.
    for (int size : {16, 32, 256})
        EXPECT_EQ(album.pixmap(size, size).size(), QSize(size, size)) << size;
}

} // namespace
