// Photos from phones, cameras and the web (HEIC, HEIF, AVIF, WebP, PNG), written by the real
// encoders, read on every path the program shows a photo on: each must stand upright, fitted,
// in sRGB, with transparency over the page's colour.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "services/page/PageGeometry.h"
#include "services/page/PhotoSide.h"
#include "services/picture/AlphaOverPage.h"
#include "services/picture/CameraDate.h"
#include "services/picture/ColorTransform.h"
#include "services/picture/ExifOrientation.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/Thumbnail.h"
#include "services/view/EnlargedPhoto.h"
#include "services/view/WallpaperBitmap.h"
#include "support/PhotoSamples.h"

namespace {

using mrl::test::kQuadrantColors;
using mrl::test::Quadrants;
using mrl::test::quadrantsOf;
using mrl::test::runTool;

constexpr int kLong = 160;
constexpr int kShort = 120;
// ImageMagick's 50% alpha as 8 bits.
constexpr int kHalfAlpha = 128;

// A quadrant picture whose colours are faded over white as an alpha of `alpha` shows them.
Quadrants overPage(int alpha) {
    Quadrants quadrants;
    for (int q = 0; q < 4; ++q) {
        const QColor c = kQuadrantColors[q];
        const auto mix = [alpha](int value, int page) {
            return (value * alpha + page * (255 - alpha) + 127) / 255;
        };
        quadrants.colors[q] =
            QColor(mix(c.red(), mrl::kPageColor.red()), mix(c.green(), mrl::kPageColor.green()),
                   mix(c.blue(), mrl::kPageColor.blue()));
    }
    return quadrants;
}

Quadrants inDisplayP3() {
    Quadrants quadrants;
    for (int q = 0; q < 4; ++q)
        quadrants.colors[q] = mrl::test::displayP3ToSrgb(kQuadrantColors[q]);
    return quadrants;
}

// How a sample should look upright.
struct Expected {
    QSize size;
    Quadrants colors;
    int tolerance = 12; // lossy encoders move flat colours a little
};

Expected upright(const QImage& stored, int orientation, Quadrants colors = {}) {
    const QImage turned = mrl::uprightImage(stored, static_cast<mrl::Orientation>(orientation));
    Expected expected{turned.size(), quadrantsOf(turned)};
    if (colors.colors[0].isValid()) {
        // The same places, in other colours.
        for (int q = 0; q < 4; ++q) {
            for (int k = 0; k < 4; ++k) {
                if (expected.colors.colors[q] == kQuadrantColors[k])
                    expected.colors.colors[q] = colors.colors[k];
            }
        }
    }
    return expected;
}

struct Sample {
    std::string name;
    QString file;
    Expected expected;
};

// Every sample, written once for all tests of this file.
class PhotoFormats : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { folder_.reset(); }
    static QString path(const QString& name) { return folder_->filePath(name); }
    static void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static void tool(const QString& program, const QStringList& arguments) {
        const QString failure = runTool(program, arguments, folder_->path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline std::vector<Sample> samples_;
    static inline std::string setUpFailure_;
};

void PhotoFormats::SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>();
    const QImage landscape = mrl::test::quadrantPicture(kLong, kShort);
    const QImage portrait = mrl::test::quadrantPicture(kShort, kLong);
    landscape.save(path("landscape.png"));
    portrait.save(path("portrait.png"));
    // The same pictures in Display P3, with the profile in the file.
    write("p3.icc", mrl::test::displayP3Profile());
    // heif-enc reads palette PNGs wrongly: the samples are written with full colour.
    tool("convert", {"landscape.png", "-profile", "p3.icc", "PNG24:p3.png"});
    tool("convert", {"landscape.png", "-profile", "p3.icc", "-quality", "95", "p3.jpg"});
    // Transparent at alpha 128 everywhere.
    tool("convert", {"landscape.png", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%",
                     "+channel", "PNG32:alpha.png"});
    // A second, different picture for collections and animations.
    landscape.mirrored(true, true).save(path("other.png"));
    tool("convert", {"landscape.png", "-quality", "95", "landscape.jpg"});
    {
        // A profile that is no profile: the photo is shown as decoded.
        QFile plain(path("landscape.jpg"));
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        const QByteArray bytes = plain.readAll();
        const QByteArray payload = QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(300, 'x');
        const int length = int(payload.size()) + 2;
        write("damaged-profile.jpg", bytes.left(2) + QByteArray("\xFF\xE2", 2) + char(length >> 8) +
                                         char(length & 0xFF) + payload + bytes.mid(2));
    }
    tool("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", "landscape.jpg"});

    tool("heif-enc", {"-q", "90", "landscape.png", "-o", "landscape.heic"});
    tool("heif-enc", {"-q", "90", "portrait.png", "-o", "portrait.heic"});
    tool("heif-enc", {"-q", "90", "landscape.jpg", "-o", "exif-turned.heic"});
    tool("heif-enc", {"-q", "90", "p3.png", "-o", "p3.heic"});
    tool("heif-enc", {"-q", "90", "landscape.png", "other.png", "-o", "collection.heif"});
    // libaom's encoder as heif-enc drives it stops on an assertion; avifenc drives it well.
    const QStringList avif = {"--min", "8", "--max", "16"};
    tool("avifenc", avif + QStringList{"landscape.png", "landscape.avif"});
    tool("avifenc", avif + QStringList{"--icc", "p3.icc", "landscape.png", "p3.avif"});
    // Display P3 named by the colour description (nclx) instead of a profile, as phones do.
    tool("avifenc", avif + QStringList{"--cicp", "12/13/6", "landscape.png", "p3-nclx.avif"});
    // A quarter turn anticlockwise, as the file's irot property says.
    tool("avifenc", avif + QStringList{"--irot", "1", "landscape.png", "turned-left.avif"});
    tool("heif-enc", {"-q", "90", "alpha.png", "-o", "alpha.heic"});
    // With a thumbnail of its own, as phones write them: thumbnails are made from it.
    tool("heif-enc", {"-q", "90", "-t", "64", "landscape.png", "-o", "with-thumbnail.heic"});
    for (const auto& [name, orientation] :
         {std::pair{"turned-right.heic", 6}, std::pair{"mirrored.heic", 2},
          std::pair{"transposed.heic", 5}}) {
        const QByteArray bytes = mrl::test::heifWithOrientation(landscape, orientation);
        ASSERT_FALSE(bytes.isEmpty()) << name;
        write(name, bytes);
    }

    tool("cwebp", {"-quiet", "-q", "90", "landscape.png", "-o", "landscape.webp"});
    tool("cwebp", {"-quiet", "-q", "90", "portrait.png", "-o", "portrait.webp"});
    tool("cwebp", {"-quiet", "-q", "90", "-metadata", "icc", "p3.png", "-o", "p3.webp"});
    tool("cwebp", {"-quiet", "-lossless", "-exact", "alpha.png", "-o", "alpha.webp"});
    tool("cwebp", {"-quiet", "-q", "90", "landscape.png", "-o", "turned.webp"});
    tool("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", "turned.webp"});
    tool("img2webp", {"-lossless", "landscape.png", "other.png", "-o", "animated.webp"});

    tool("convert", {"landscape.png", "-depth", "16", "deep.png"});
    tool("convert", {"landscape.png", "PNG8:palette.png"});
    tool("convert", {"landscape.png", "-interlace", "PNG", "interlaced.png"});
    tool("convert", {"landscape.png", "turned.png"});
    tool("exiftool", {"-q", "-overwrite_original", "-Orientation#=8", "turned.png"});

    const Quadrants p3 = inDisplayP3();
    const Quadrants plain = quadrantsOf(kQuadrantColors);
    samples_ = {
        {"HEIC landscape", path("landscape.heic"), upright(landscape, 1)},
        {"HEIC portrait", path("portrait.heic"), upright(portrait, 1)},
        // Only the file's own properties turn a HEIF picture.
        {"HEIC with an EXIF orientation only", path("exif-turned.heic"), upright(landscape, 1)},
        {"HEIC turned right", path("turned-right.heic"), upright(landscape, 6)},
        {"HEIC mirrored", path("mirrored.heic"), upright(landscape, 2)},
        {"HEIC transposed", path("transposed.heic"), upright(landscape, 5)},
        {"HEIC in Display P3", path("p3.heic"), upright(landscape, 1, p3)},
        {"HEIC with alpha", path("alpha.heic"), upright(landscape, 1, overPage(kHalfAlpha))},
        {"HEIF collection", path("collection.heif"), upright(landscape, 1)},
        {"HEIC with a thumbnail", path("with-thumbnail.heic"), upright(landscape, 1)},
        {"AVIF landscape", path("landscape.avif"), upright(landscape, 1)},
        {"AVIF turned left", path("turned-left.avif"), upright(landscape, 8)},
        {"AVIF in Display P3", path("p3.avif"), upright(landscape, 1, p3)},
        {"AVIF in Display P3 by its nclx", path("p3-nclx.avif"), upright(landscape, 1, p3)},
        {"WebP landscape", path("landscape.webp"), upright(landscape, 1)},
        {"WebP portrait", path("portrait.webp"), upright(portrait, 1)},
        {"WebP with an EXIF orientation", path("turned.webp"), upright(landscape, 6)},
        {"WebP in Display P3", path("p3.webp"), upright(landscape, 1, p3)},
        {"WebP with alpha", path("alpha.webp"), upright(landscape, 1, overPage(kHalfAlpha))},
        {"WebP animated", path("animated.webp"), upright(landscape, 1)},
        {"PNG landscape", path("landscape.png"), upright(landscape, 1)},
        {"PNG portrait", path("portrait.png"), upright(portrait, 1)},
        {"PNG 16-bit", path("deep.png"), upright(landscape, 1)},
        {"PNG with a palette", path("palette.png"), upright(landscape, 1)},
        {"PNG interlaced", path("interlaced.png"), upright(landscape, 1)},
        {"PNG with an EXIF orientation", path("turned.png"), upright(landscape, 8)},
        {"PNG in Display P3", path("p3.png"), upright(landscape, 1, p3)},
        {"PNG with alpha", path("alpha.png"), upright(landscape, 1, overPage(kHalfAlpha))},
        {"JPEG in Display P3", path("p3.jpg"), upright(landscape, 1, p3)},
        {"JPEG with a damaged profile", path("damaged-profile.jpg"), upright(landscape, 1)},
    };
    // Lossless and exact pictures keep their colours to the last bit.
    for (Sample& sample : samples_) {
        if (sample.file.endsWith(".png") || sample.name == "WebP animated")
            sample.expected.tolerance = 2;
    }
    (void)plain;
}

// The paths a photo is shown on, each giving the upright picture it drew.
struct ShownOn {
    const char* name;
    std::function<QImage(const QString&, QSize expectedSize)> show;
    bool keepsSize; // the picture keeps the photo's proportions, so its size can be checked
};

QImage onPage(const QString& path, QSize) {
    QImage box;
    const QSize boxSize(200, 200);
    mrl::PhotoSide side(box, boxSize);
    mrl::streamPicture(path, side);
    if (!side.drawn())
        return {};
    return box.copy(mrl::photoRectInBox(side.fitted(), boxSize))
        .convertToFormat(QImage::Format_RGB888);
}

const ShownOn kPaths[] = {
    {"page", onPage, false},
    {"enlarged", [](const QString& path, QSize) { return mrl::loadEnlargedPhoto(path); }, true},
    {"full screen",
     [](const QString& path, QSize) { return mrl::loadFullScreenPhoto(path, QSize(80, 80)).image; },
     false},
    {"thumbnail", [](const QString& path, QSize) { return mrl::makeThumbnail(path); }, false},
    {"wallpaper",
     [](const QString& path, QSize size) {
         return mrl::buildWallpaperBitmap(path, mrl::WallpaperMode::Stretched, size * 2);
     },
     false},
};

TEST_F(PhotoFormats, EveryPathShowsEverySampleUprightInTrueColours) {
    ASSERT_FALSE(samples_.empty());
    for (const Sample& sample : samples_) {
        for (const ShownOn& shown : kPaths) {
            SCOPED_TRACE(sample.name + ", " + shown.name);
            QImage image;
            try {
                image = shown.show(sample.file, sample.expected.size);
            } catch (const mrl::AppError& error) {
                ADD_FAILURE() << error.text().toStdString();
                continue;
            }
            ASSERT_FALSE(image.isNull());
            // Proportions say whether the picture stands upright; the page fits it too.
            const QSize size = image.size();
            if (shown.keepsSize) {
                EXPECT_EQ(size, sample.expected.size);
            } else if (std::string(shown.name) != "thumbnail") {
                EXPECT_EQ(size.width() > size.height(),
                          sample.expected.size.width() > sample.expected.size.height());
            }
            const Quadrants got = quadrantsOf(image.convertToFormat(QImage::Format_RGB888));
            EXPECT_LE(mrl::test::largestDifference(got, sample.expected.colors),
                      sample.expected.tolerance)
                << "top left " << got.colors[0].name().toStdString() << " expected "
                << sample.expected.colors.colors[0].name().toStdString();
        }
    }
}

TEST_F(PhotoFormats, FullScreenKnowsTheUprightSizeOfEverySample) {
    for (const Sample& sample : samples_) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(mrl::loadFullScreenPhoto(sample.file, QSize(80, 80)).fullSize,
                  sample.expected.size);
    }
}

// The profile changes these colours well beyond the tolerance, so a reader that left it out
// would fail; a photo without one comes out exactly as its decoder gives it.
TEST_F(PhotoFormats, ProfilesMatterAndPhotosWithoutOneStayAsDecoded) {
    EXPECT_GT(mrl::test::largestDifference(inDisplayP3(), quadrantsOf(kQuadrantColors)), 20);
    const QImage plain = mrl::loadPicture(path("landscape.png"));
    QImage reference(path("landscape.png"));
    EXPECT_EQ(plain, reference.convertToFormat(QImage::Format_RGB888));
}

// Colours spread over the whole cube convert as lcms2 converts them, to within one step.
TEST(ColorTransform, DisplayP3ToSrgbAsLcmsGivesIt) {
    const mrl::ColorTransformPointer transform =
        mrl::ColorTransform::fromIccProfile(mrl::test::displayP3Profile());
    ASSERT_TRUE(transform);
    int largest = 0;
    for (int r = 0; r < 256; r += 51) {
        for (int g = 0; g < 256; g += 51) {
            for (int b = 0; b < 256; b += 51) {
                const std::uint8_t in[3] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
                std::uint8_t out[3] = {};
                transform->convert(in, out, 1);
                const QColor expected = mrl::test::displayP3ToSrgb(QColor(r, g, b));
                largest = std::max({largest, std::abs(out[0] - expected.red()),
                                    std::abs(out[1] - expected.green()),
                                    std::abs(out[2] - expected.blue())});
            }
        }
    }
    EXPECT_LE(largest, 1);
    // Bytes that are no profile give no transform.
    EXPECT_FALSE(mrl::ColorTransform::fromIccProfile(QByteArray(500, 'x')));
}

TEST_F(PhotoFormats, CameraDateComesFromTheExifBlockOfEveryKind) {
    tool("convert", {"landscape.png", "-quality", "90", "dated.jpg"});
    tool("exiftool",
         {"-q", "-overwrite_original", "-DateTimeOriginal=2019:08:17 16:05:33", "dated.jpg"});
    tool("heif-enc", {"-q", "80", "dated.jpg", "-o", "dated.heic"});
    tool("heif-enc", {"-A", "-q", "80", "dated.jpg", "-o", "dated.avif"});
    tool("cwebp", {"-quiet", "-metadata", "exif", "dated.jpg", "-o", "dated.webp"});
    tool("convert", {"landscape.png", "dated.png"});
    tool("exiftool",
         {"-q", "-overwrite_original", "-DateTimeOriginal=2019:08:17 16:05:33", "dated.png"});
    for (const char* name : {"dated.jpg", "dated.heic", "dated.avif", "dated.webp", "dated.png"}) {
        SCOPED_TRACE(name);
        const std::optional<QDateTime> date = mrl::cameraDateOf(path(name));
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  QStringLiteral("2019-08-17 16:05:33"));
    }
    for (const char* name : {"landscape.heic", "landscape.webp", "landscape.png"})
        EXPECT_FALSE(mrl::cameraDateOf(path(name)).has_value()) << name;
}

TEST_F(PhotoFormats, ExtensionsChooseTheReaderWhateverTheirCase) {
    for (const char* name : {"landscape.heic", "landscape.webp", "landscape.png"}) {
        const QString upper = path(QString::fromLatin1(name).toUpper().replace("LANDSCAPE", "Big"));
        ASSERT_TRUE(QFile::copy(path(name), upper));
        EXPECT_EQ(mrl::loadPicture(upper).size(), QSize(kLong, kShort)) << name;
    }
    // A PNG named as a HEIF file is refused by the HEIF reader, with the file named.
    ASSERT_TRUE(QFile::copy(path("landscape.png"), path("named-wrong.heic")));
    try {
        mrl::loadPicture(path("named-wrong.heic"));
        ADD_FAILURE() << "no error";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().startsWith("Ошибка HEIF в файле " + path("named-wrong.heic")))
            << error.text().toStdString();
    }
}

} // namespace
