// Pictures read for showing: a JPEG decoded only as large as the place it is shown in needs,
// with the photo's own size beside it, a bitmap shrunk by whole blocks of pixels while it is
// read; errors and the full-screen view's extension rules as for the whole picture.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include <QBuffer>

#include "picture_test_files.h"
#include "services/view/EnlargedPhoto.h"
#include "services/picture/PictureLoader.h"
#include "support/AlbumFolder.h"
#include "support/ErrorOf.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::errorOf;
using mrl::test::JpegKind;

QByteArray bitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// How far apart two pictures of one size are: the mean and the largest channel difference.
struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference differenceOf(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    Difference difference;
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i) {
            const int d = std::abs(p[i] - q[i]);
            sum += d;
            difference.largest = std::max(difference.largest, d);
        }
    }
    difference.mean = double(sum) / (double(x.width()) * x.height() * 3);
    return difference;
}

TEST(PictureToShow, DecodesAJpegAtTheSmallestScaleThatStillFillsItsPlace) {
    AlbumFolder folder;
    struct Case {
        const char* name;
        QSize photo;
        QSize area;
        QSize decoded;
    };
    const Case cases[] = {
        {"huge photo on a full-HD screen", {20000, 15000}, {1920, 1080}, {2500, 1875}},
        {"12000 x 9000 on a full-HD screen", {12000, 9000}, {1920, 1080}, {1500, 1125}},
        {"exactly a quarter", {1600, 1200}, {400, 300}, {400, 300}},
        {"one pixel more than a quarter", {1600, 1200}, {401, 301}, {600, 450}},
        {"a tall area takes the width", {1600, 1200}, {300, 1000}, {400, 300}},
        {"far smaller than an eighth", {1600, 1200}, {100, 100}, {200, 150}},
        {"odd sizes round up", {1001, 701}, {126, 500}, {126, 88}},
        {"portrait photo", {3000, 4000}, {1920, 1080}, {1125, 1500}},
        {"nearly full size", {1600, 1200}, {1920, 1080}, {1600, 1200}},
        {"a small photo is never enlarged", {40, 30}, {1920, 1080}, {40, 30}},
        {"no area asks for full size", {1600, 1200}, QSize(), {1600, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            folder.write(QStringLiteral("claim.jpg"),
                         mrl::test::jpegClaiming(c.photo.width(), c.photo.height()));
        const mrl::ShownPicture shown = mrl::loadPictureToShow(path, c.area);
        EXPECT_EQ(shown.fullSize, c.photo);
        EXPECT_EQ(shown.image.size(), c.decoded);
        EXPECT_EQ(shown.image.format(), QImage::Format_RGB888);
        if (c.area.isValid()) {
            const QSize fitted = c.photo.scaled(c.area, Qt::KeepAspectRatio);
            EXPECT_GE(shown.image.width(), std::min(fitted.width(), c.photo.width()));
            EXPECT_GE(shown.image.height(), std::min(fitted.height(), c.photo.height()));
        }
    }
}

// Shrunk to the size it is shown at, a reduced decoding looks like the full one, in every
// colour layout the decoder handles.
TEST(PictureToShow, LooksLikeTheFullPictureOnceScaledToItsPlace) {
    AlbumFolder folder;
    const QImage picture = mrl::test::detailedPicture(800, 600, 11);
    const QSize area(190, 190);
    const QSize place = picture.size().scaled(area, Qt::KeepAspectRatio);
    for (const JpegKind kind :
         {JpegKind::Baseline420, JpegKind::Baseline444, JpegKind::Progressive420,
          JpegKind::Greyscale, JpegKind::CmykAdobe}) {
        SCOPED_TRACE(mrl::test::jpegKindName(kind));
        const QString path =
            folder.write(QStringLiteral("photo.jpg"), mrl::test::encodeJpeg(picture, kind));
        const mrl::ShownPicture shown = mrl::loadPictureToShow(path, area);
        ASSERT_EQ(shown.image.size(), QSize(200, 150));
        const QImage full = mrl::loadPicture(path);
        const Difference difference =
            differenceOf(shown.image.scaled(place, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         full.scaled(place, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The two decodings average the colour noise over slightly different areas, which
        // leaves about 2 levels on average; the picture moved by one pixel differs by 5 and
        // up to 200 levels, a wrong colour far more.
        EXPECT_LE(difference.mean, 3.0);
        EXPECT_LE(difference.largest, 64);
    }
}

// A bitmap is shrunk while it is read, by whole blocks of pixels, to no less than its place.
TEST(PictureToShow, ShrinksBitmapsByWholeBlocksAndReadsEmptyFilesAsNothing) {
    AlbumFolder folder;
    const QByteArray bitmap = bitmapBytes(mrl::test::detailedPicture(160, 120, 3));
    const struct {
        QSize area;
        QSize shown;
    } cases[] = {
        {QSize(20, 20), QSize(20, 15)},     // 8 x 8 blocks
        {QSize(50, 100), QSize(54, 40)},    // fitted 50 x 37: blocks of 3, the last ones smaller
        {QSize(400, 300), QSize(160, 120)}, // never above full size
        {QSize(), QSize(160, 120)},
    };
    for (const char* name : {"photo.bmp", "photo.jpe"}) {
        const QString path = folder.write(QString::fromUtf8(name), bitmap);
        const QImage full = mrl::loadPicture(path);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " in " + std::to_string(c.area.width()) + " x " +
                         std::to_string(c.area.height()));
            const mrl::ShownPicture shown = mrl::loadPictureToShow(path, c.area);
            EXPECT_EQ(shown.fullSize, QSize(160, 120));
            ASSERT_EQ(shown.image.size(), c.shown);
            EXPECT_EQ(shown.image.format(), QImage::Format_RGB888);
            if (c.shown == full.size()) {
                EXPECT_EQ(shown.image, full);
                continue;
            }
            // Averaged blocks against Qt's smooth scaling of the whole picture: the colour
            // noise averages alike; a shifted or wrongly coloured picture differs far more.
            const QImage reference =
                full.scaled(c.shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LE(differenceOf(shown.image, reference).mean, 6.0);
        }
    }
    for (const char* name : {"empty.jpg", "empty.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = folder.write(QString::fromUtf8(name), QByteArray());
        const mrl::ShownPicture shown = mrl::loadPictureToShow(path, QSize(20, 20));
        EXPECT_TRUE(shown.image.isNull());
        EXPECT_EQ(shown.fullSize, QSize(0, 0));
    }
}

TEST(PictureToShow, FailsWithTheWholePicturesErrors) {
    AlbumFolder folder;
    const QByteArray bitmap = bitmapBytes(mrl::test::detailedPicture(40, 30, 4));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.jpg", "not a picture at all"},
        {"header-only.jpg", QByteArray("\xFF\xD8", 2)},
        {"bitmap.jpg", bitmap},
        {"too-many-pixels.jpg", mrl::test::jpegClaiming(20000, 20000)},
        {"too-many-pixels.bmp", mrl::test::bitmapHeaderClaiming(20000, 20000)},
        {"cut-short.bmp", bitmap.left(bitmap.size() - 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QString::fromUtf8(c.name), c.bytes);
        const std::string expected = errorOf([&] { mrl::loadPicture(path); });
        EXPECT_NE(expected, "no error");
        EXPECT_EQ(errorOf([&] { mrl::loadPictureToShow(path, QSize(100, 100)); }), expected);
    }
    const QString missing = folder.path() + QStringLiteral("missing.jpg");
    EXPECT_EQ(errorOf([&] { mrl::loadPictureToShow(missing, QSize(100, 100)); }),
              errorOf([&] { mrl::loadPicture(missing); }));
}

TEST(FullScreenPhoto, ReducesPhotosAndKeepsTheEnlargedPhotosRules) {
    AlbumFolder album;
    const QString jpeg =
        album.write(QStringLiteral("pic/A.JPEG"), mrl::test::jpegClaiming(4000, 3000));
    const QString bitmap = album.writePicture(QStringLiteral("pic/b.BMP"), 200, 300, Qt::blue);
    const QString png = album.write(QStringLiteral("pic/c.Png"), QByteArray("BM"));

    const mrl::ShownPicture photo = mrl::loadFullScreenPhoto(jpeg, QSize(800, 600));
    EXPECT_EQ(photo.fullSize, QSize(4000, 3000));
    EXPECT_EQ(photo.image.size(), QSize(1000, 750));
    const mrl::ShownPicture small = mrl::loadFullScreenPhoto(bitmap, QSize(80, 60));
    EXPECT_EQ(small.image, mrl::loadEnlargedPhoto(bitmap).scaled(40, 60));
    EXPECT_EQ(small.fullSize, QSize(200, 300));

    for (const QString& path : {png, album.path() + QStringLiteral("pic/missing.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        const std::string expected = errorOf([&] { mrl::loadEnlargedPhoto(path); });
        EXPECT_NE(expected, "no error");
        EXPECT_EQ(errorOf([&] { mrl::loadFullScreenPhoto(path, QSize(800, 600)); }), expected);
    }
}

} // namespace
