// Photos stored sideways with an EXIF Orientation: every place that shows or stores a photo
// shows it upright, and an EXIF block that cannot be trusted leaves the photo as stored.
#include <gtest/gtest.h>

#include <QImage>

#include "services/page/PageComposer.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/Thumbnail.h"
#include "services/sysdocs/SysDocs.h"
#include "services/view/EnlargedPhoto.h"
#include "services/view/WallpaperBitmap.h"
#include "support/AlbumFolder.h"
#include "support/ExifBlocks.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::ExifFields;
using mrl::test::kQuarterColors;

// Upright the test photo is wider than high, so a turn also changes which box side it fills.
constexpr QSize kUpright(48, 32);

// Checks that `image` shows the four quarters upright over `area` (sampled at the quarters'
// middles), with a message naming where.
void expectQuartersUpright(const QImage& image, QRect area, const char* where) {
    const int xs[2] = {area.left() + area.width() / 4, area.left() + 3 * area.width() / 4};
    const int ys[2] = {area.top() + area.height() / 4, area.top() + 3 * area.height() / 4};
    for (int q = 0; q < 4; ++q) {
        const QColor seen = image.pixelColor(xs[q % 2], ys[q / 2]);
        EXPECT_TRUE(mrl::test::nearColor(seen, kQuarterColors[q]))
            << where << ": quarter " << q << " is " << seen.name().toStdString();
    }
}

QString writeCameraPhoto(const AlbumFolder& album, const QString& name, int orientation) {
    const QImage stored = mrl::test::storedByCamera(mrl::test::quarters(48, 32), orientation);
    return album.write("pic/" + name,
                       mrl::test::cameraJpeg(stored, mrl::test::withOrientation(orientation)));
}

TEST(ExifOrientation, EveryOrientationShowsUprightWhereverThePhotoIsShown) {
    AlbumFolder album;
    album.writeSkin();
    mrl::PageComposer composer;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const QString path = writeCameraPhoto(album, QStringLiteral("photo.jpg"), orientation);

        const QImage whole = mrl::loadPicture(path);
        ASSERT_EQ(whole.size(), kUpright);
        expectQuartersUpright(whole, whole.rect(), "whole picture");

        // Previews and the full-screen view: decoded smaller, with the upright full size.
        const mrl::ShownPicture shown = mrl::loadFullScreenPhoto(path, QSize(24, 24));
        EXPECT_EQ(shown.fullSize, kUpright);
        EXPECT_EQ(shown.image.size(), QSize(24, 16));
        expectQuartersUpright(shown.image, shown.image.rect(), "picture to show");

        expectQuartersUpright(mrl::makeThumbnail(path), QRect(0, 0, 30, 30), "thumbnail");

        const QImage wallpaper =
            mrl::buildWallpaperBitmap(path, mrl::WallpaperMode::Scaled, QSize(120, 100));
        // Landscape upright: spans the width, 80 high, centred.
        expectQuartersUpright(wallpaper, QRect(0, 10, 120, 80), "wallpaper");

        // The page's rules see a landscape photo: it fills the box width (432) and is 288
        // high, centred in the 432 x 566 box at (40, 80).
        mrl::PageRequest request;
        request.appDir = album.path();
        request.settingsFile = SysDocs::SettingsFilePath();
        request.size = QSize(1024, 746);
        request.leftPath = path;
        request.locale = QLocale(QLocale::Russian);
        ASSERT_TRUE(composer.compose(request));
        expectQuartersUpright(composer.page(), QRect(40, 80 + 139, 432, 288), "page");
    }
}

// Each case: what stands in the APP1 marker instead of a sound EXIF block.
struct DamagedCase {
    const char* name;
    QByteArray payload;
};

QByteArray cut(const QByteArray& bytes, qsizetype size) {
    return bytes.left(size);
}

QByteArray with(QByteArray bytes, qsizetype at, const QByteArray& replacement) {
    return bytes.replace(at, replacement.size(), replacement);
}

TEST(ExifOrientation, ADamagedOrAbsurdBlockLeavesThePhotoAsStored) {
    const QByteArray sound = mrl::test::exifPayload(mrl::test::withOrientation(6));
    // "Exif\0\0", then the TIFF header (8 bytes), the entry count (2), the entry: tag, type,
    // count, value.
    const qsizetype entry = 6 + 8 + 2;
    const DamagedCase cases[] = {
        {"only the EXIF header", QByteArray("Exif\0\0", 6)},
        {"cut inside the TIFF header", cut(sound, 6 + 5)},
        {"cut inside the entry", cut(sound, entry + 7)},
        {"unknown byte order", with(sound, 6, "XX")},
        {"directory far beyond the block", with(sound, 6 + 4, QByteArray("\x7F\xFF\xFF\xF0", 4))},
        {"no entries", with(sound, 6 + 8, QByteArray("\x00\x00", 2))},
        {"orientation 0", mrl::test::exifPayload(mrl::test::withOrientation(0))},
        {"orientation 9", with(sound, entry + 8, QByteArray("\x00\x09", 2))},
        {"orientation 65535", with(sound, entry + 8, QByteArray("\xFF\xFF", 2))},
        {"orientation written as text", with(sound, entry + 2, QByteArray("\x00\x02", 2))},
        {"orientation with no value", with(sound, entry + 4, QByteArray(4, '\0'))},
        {"another kind of APP1", QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42)},
        {"noise after the header", QByteArray("Exif\0\0", 6) + QByteArray(300, '\xA5')},
    };
    AlbumFolder album;
    album.writeSkin();
    const QImage stored = mrl::test::storedByCamera(mrl::test::quarters(48, 32), 6);
    const QByteArray plain = mrl::test::cameraJpeg(stored, {});
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            album.write(QStringLiteral("pic/damaged.jpg"), mrl::test::withApp1(plain, c.payload));
        const QImage whole = mrl::loadPicture(path);
        ASSERT_EQ(whole.size(), stored.size());
        // As stored: the upright picture's top-left quarter lies at the stored bottom left.
        EXPECT_TRUE(mrl::test::nearColor(whole.pixelColor(4, 44), kQuarterColors[0]));
        EXPECT_EQ(mrl::loadPictureToShow(path, QSize(16, 24)).fullSize, stored.size());
    }
}

TEST(ExifOrientation, LittleEndianBlocksAndTheFirstUsableBlockCount) {
    AlbumFolder album;
    const QImage stored = mrl::test::storedByCamera(mrl::test::quarters(48, 32), 8);
    ExifFields little = mrl::test::withOrientation(8);
    little.littleEndian = true;
    const QString path =
        album.write(QStringLiteral("pic/little.jpg"), mrl::test::cameraJpeg(stored, little));
    expectQuartersUpright(mrl::loadPicture(path), QRect(QPoint(0, 0), kUpright), "little endian");

    // A photo editor's XMP marker before the camera's block does not hide it.
    const QByteArray xmp("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42);
    const QString behind = album.write(
        QStringLiteral("pic/behind.jpg"),
        mrl::test::withApp1(mrl::test::cameraJpeg(stored, mrl::test::withOrientation(8)), xmp));
    expectQuartersUpright(mrl::loadPicture(behind), QRect(QPoint(0, 0), kUpright), "behind XMP");
}

} // namespace
