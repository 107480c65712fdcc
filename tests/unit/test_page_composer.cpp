// Page composition checked on pixels: solid-colour skins and photos with known key colours,
// composed on real files, looked at where each colour lands.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QImage>

#include "platform/AppError.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumSave.h"
#include "services/page/PageComposer.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"
#include "support/FileBytes.h"

namespace {

using mrl::test::AlbumFolder;

// Composes pages from real files and checks which layer shows at chosen pixels. The fixture writes
// a skin of one background and four corner pieces, each in its own colour; a test adds photos and,
// where needed, a caption list or settings, and calls compose. The page stays in the composer,
// where at and inkIn read it. Files are read anew by later compose calls, so a test may rewrite
// them in between. Expected positions follow from the default layout, a photo box of 432 x 566 at
// (40, 80) in the left half of a 1024 x 746 page.
const QColor kPaper(200, 180, 150);
// The key of the background: the bottom-left pixel of a skin image names the colour that is left
// out wherever it occurs in that image.
const QColor kPaperKey(0, 255, 0);
// In the order of the files 11, 12, 21, 22: top left, top right, bottom left, bottom right.
const QColor kCornerColors[4] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 0),
                                 QColor(0, 255, 255)};
const QColor kCornerKey(10, 20, 30);
const QColor kPhoto(30, 90, 160);
const QColor kOtherPhoto(240, 120, 20);

// RGB32 has no transparency, so a colour read back from a page can be compared exactly.
QImage solid(QSize size, const QColor& color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A failed assertion leaves only this function, and the test goes on after marking itself failed.
// BMP keeps colours exactly, which the pixel checks rely on.
void save(const QImage& image, const QString& path) {
    ASSERT_TRUE(image.save(path, "BMP"));
}

class PageComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        album.makeFolder("mrl");
        album.makeFolder("pic");
        // Stretched over a half page of 512 x 746, one column of this image covers 8 page pixels
        // and one row about 23.
        QImage background = solid({64, 32}, kPaper);
        background.setPixel(0, 31, kPaperKey.rgb());
        save(background, album.file("mrl/l.bmp"));
        const char* names[4] = {"11", "12", "21", "22"};
        for (int i = 0; i < 4; ++i) {
            QImage corner = solid({40, 40}, kCornerColors[i]);
            // The key of a corner piece is its bottom-left pixel too, so just that one pixel of
            // each piece is see-through.
            corner.setPixel(0, 39, kCornerKey.rgb());
            save(corner, album.file(QStringLiteral("mrl/%1.bmp").arg(QLatin1String(names[i]))));
        }
    }

    // Writes a one-colour bitmap into the album and returns its full path, ready for compose. A
    // second call with the same name replaces the file.
    QString photo(const QString& name, QSize size, const QColor& color = kPhoto) {
        const QString path = album.file("pic/" + name);
        save(solid(size, color), path);
        return path;
    }

    // Gives back the composer's own answer, which is false when a skin piece cannot be had; an
    // AppError passes through to the test. The default size gives two halves of 512 pixels.
    bool compose(const QString& left, const QString& right = QString(), int currentPage = 0,
                 QSize size = {1024, 746}) {
        mrl::PageRequest request;
        request.appDir = album.path();
        // Tests change the layout by writing mrl.ini into the album, so this path has to lead to
        // that same file.
        request.settingsFile = SysDocs::SettingsFilePath();
        request.size = size;
        request.leftPath = left;
        request.rightPath = right;
        request.currentPage = currentPage;
        // Fixed, so that nothing drawn can vary with the locale of the machine.
        request.locale = QLocale(QLocale::Russian);
        return composer.compose(request);
    }

    QColor at(int x, int y) const { return composer.page().pixelColor(x, y); }

    // Bounding box of the pixels in `strip` that are neither paper nor white: the text.
    QRect inkIn(QRect strip) const {
        // Anything but paper and white counts as ink, so a strip must stay clear of photos and
        // corner pieces.
        QRect ink;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor c = at(x, y);
                // White is left out because the background's key pixel leaves a white patch at the
                // outer bottom corners of the page, inside the strips searched for captions.
                if (c != kPaper && c != QColor(Qt::white))
                    ink |= QRect(x, y, 1, 1);
            }
        return ink;
    }

    AlbumFolder album;
    // Keeps the last page between calls, which the test of a missing skin piece depends on.
    mrl::PageComposer composer;
};

// 1600 x 1200 is fitted to the box width: 432 / 1600 = 0.27 gives 432 x 324, centred from 80 +
// (566 - 324) / 2 = 201. Corner pieces stick out by 10 pixels, so the first lies at (30, 191) and
// the right-hand ones start at 472 + 10 - 40 = 442.
TEST_F(PageComposerTest, WorkedExampleLandsPhotoAndCornersWhereTheLayoutSays) {
    ASSERT_TRUE(compose(photo("wide.bmp", {1600, 1200})));
    ASSERT_EQ(composer.page().size(), QSize(1024, 746));
    // The photo covers x 40..471, y 201..524 (away from the corner pieces).
    EXPECT_EQ(at(250, 201), kPhoto);
    EXPECT_EQ(at(250, 524), kPhoto);
    EXPECT_EQ(at(250, 200), kPaper);
    EXPECT_EQ(at(250, 525), kPaper);
    EXPECT_EQ(at(70, 360), kPhoto);
    EXPECT_EQ(at(471, 360), kPhoto);
    EXPECT_EQ(at(472, 360), kPaper);
    // Corner pieces 40 x 40 at (30,191), (442,191), (30,495), (442,495); their key is left out.
    EXPECT_EQ(at(30, 191), kCornerColors[0]);
    EXPECT_EQ(at(481, 191), kCornerColors[1]);
    // One pixel to the right of the piece's bottom-left pixel (30, 534), which is its key and
    // would not show the colour.
    EXPECT_EQ(at(31, 534), kCornerColors[2]);
    EXPECT_EQ(at(481, 534), kCornerColors[3]);
    EXPECT_EQ(at(30, 230), kPaper) << "bottom-left pixel of 11.bmp is its key";
    EXPECT_EQ(at(29, 191), kPaper);
    // No right photo: the right half is only paper.
    EXPECT_EQ(at(768, 360), kPaper);
}

// A square photo is fitted to the box height, 566 x 566, and centred on x 256, so uncut it starts
// at 256 - 283 = -27. Only columns 40 to 471 of it are drawn, yet the corner pieces are placed
// from the uncut edge: -27 - 10 = -37.
TEST_F(PageComposerTest, SquarePhotoIsCutAtItsBoxAndCornersFollowTheUncutPhoto) {
    ASSERT_TRUE(compose(photo("square.bmp", {1000, 1000})));
    EXPECT_EQ(at(39, 300), kPaper);
    EXPECT_EQ(at(40, 300), kPhoto);
    EXPECT_EQ(at(471, 300), kPhoto);
    EXPECT_EQ(at(472, 300), kPaper);
    // The top-left piece lies at x = -37, so only its last three columns show.
    EXPECT_EQ(at(0, 75), kCornerColors[0]);
    EXPECT_EQ(at(2, 75), kCornerColors[0]);
    EXPECT_EQ(at(3, 75), kPaper);
}

TEST_F(PageComposerTest, BackgroundIsMirroredOnTheRightAndItsKeyLeavesWhite) {
    QImage background = solid({64, 32}, kPaper);
    background.setPixel(0, 31, kPaperKey.rgb());
    for (int x = 0; x < 8; ++x)
        background.setPixel(x, 0, kPaperKey.rgb());       // the key colour elsewhere too
    // The last column of the image ends up at the middle of the page on both halves, x 504 to 511
    // on the left and 512 to 519 on the right.
    background.setPixel(63, 16, QColor(Qt::black).rgb()); // marks the spine edge
    save(background, album.file("mrl/l.bmp"));
    // Even a 10 x 10 photo is enlarged to fill the box, but its drawn part and its corner pieces
    // stay clear of the pixels looked at below.
    ASSERT_TRUE(compose(photo("a.bmp", {10, 10})));
    EXPECT_EQ(at(0, 0), QColor(Qt::white));
    EXPECT_EQ(at(1023, 0), QColor(Qt::white)) << "mirrored: the left edge is at both outer edges";
    EXPECT_EQ(at(0, 745), QColor(Qt::white));
    // Row 16 of 32 starts at page row 16 * 746 / 32 = 373; 5 more lands well inside its 23 or so
    // rows.
    EXPECT_EQ(at(511, 16 * 746 / 32 + 5), QColor(Qt::black)) << "spine edge at the centre";
    EXPECT_EQ(at(512, 16 * 746 / 32 + 5), QColor(Qt::black));
    EXPECT_EQ(at(500, 16 * 746 / 32 + 5), kPaper);
}

// For photos the see-through colour is always fuchsia, not the bottom-left pixel as in skin
// images; by that rule a one-colour photo would vanish whole.
TEST_F(PageComposerTest, FuchsiaInAPhotoShowsTheBackground) {
    QImage picture = solid({400, 300}, kPhoto);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 255));
    save(picture, album.file("pic/holes.bmp"));
    ASSERT_TRUE(compose(album.file("pic/holes.bmp")));
    // Scale 432 / 400 = 1.08; the hole covers about x 148..255, y 309..416 of the page.
    EXPECT_EQ(at(200, 360), kPaper);
    EXPECT_EQ(at(100, 360), kPhoto);
}

TEST_F(PageComposerTest, BothSidesAndJpegPhotos) {
    const QString left = photo("left.bmp", {1600, 1200});
    // The upper-case suffix is deliberate input: the photo must be read as a JPEG all the same.
    const QString right = album.writePicture("pic/right.JPG", 600, 800, kOtherPhoto);
    ASSERT_TRUE(compose(left, right));
    EXPECT_EQ(at(250, 360), kPhoto);
    // 600 x 800 is fitted 425 x 566 and centred: x 556..980 of the page.
    const QColor right1 = at(768, 360);
    // JPEG does not keep colours exactly, so the photo is compared within a tolerance and its
    // edges only as "not paper".
    EXPECT_NEAR(right1.red(), kOtherPhoto.red(), 6);
    EXPECT_NEAR(right1.green(), kOtherPhoto.green(), 6);
    EXPECT_NEAR(right1.blue(), kOtherPhoto.blue(), 6);
    EXPECT_NE(at(556, 360), kPaper);
    EXPECT_EQ(at(555, 360), kPaper);
    EXPECT_NE(at(980, 360), kPaper);
    EXPECT_EQ(at(981, 360), kPaper);
}

// A photo of no usable size is not an error: compose succeeds and leaves out photo, corners and
// date line alike. A file of zero bytes counts as such, whereas a bitmap with the wrong contents
// raises an error.
TEST_F(PageComposerTest, TooSmallOrEmptyPhotosLeaveOnlyTheCaption) {
    // Path names no photo used here; the caption is still found, since section 0 matches the
    // photo's position.
    album.write("mrl.lst", "[0]\r\nPath=x\r\nText=Подпись\r\n");
    const QString thin = photo("thin.bmp", {1, 300});
    const QString emptyJpeg = album.write("pic/empty.jpg", QByteArray());
    const QString emptyBitmap = album.write("pic/empty.bmp", QByteArray());
    for (const QString& path : {thin, emptyJpeg, emptyBitmap}) {
        ASSERT_TRUE(compose(path)) << path.toStdString();
        EXPECT_EQ(at(250, 360), kPaper) << "no photo";
        EXPECT_EQ(at(30, 191), kPaper) << "no corners";
        EXPECT_TRUE(inkIn({0, 0, 512, 82}).isEmpty()) << "no date line";
        EXPECT_FALSE(inkIn({0, 666, 512, 40}).isEmpty()) << "the caption is drawn";
    }
}

TEST_F(PageComposerTest, CaptionsFollowPhotoPositionsAndDatesSitAboveTheBoxes) {
    // The photo list position, not the section a photo came from, picks the caption.
    album.write("mrl.lst",
                "[2]\r\nPath=a\r\nText=Левая подпись\r\n[3]\r\nPath=b\r\nText=ERROR\r\n");
    const QString left = photo("a.bmp", {1600, 1200});
    const QString right = photo("b.bmp", {1600, 1200});
    // With the current page at 2, the left photo takes its caption from section 2 and the right
    // one from section 3.
    ASSERT_TRUE(compose(left, right, 2));
    const QRect leftCaption = inkIn({0, 600, 512, 146});
    ASSERT_FALSE(leftCaption.isEmpty());
    EXPECT_NEAR(leftCaption.center().x(), 256, 3);
    // The photo box ends at row 646, and the caption starts no higher than 20 pixels below it.
    EXPECT_GE(leftCaption.top(), 666);
    EXPECT_TRUE(inkIn({512, 600, 512, 146}).isEmpty()) << "\"ERROR\" is no caption";
    for (int side = 0; side < 2; ++side) {
        // Rows 0 to 82: the date line's own rows down to 80 and the two rows of its shadow.
        const QRect date = inkIn({side * 512, 0, 512, 80 + 3});
        ASSERT_FALSE(date.isEmpty());
        EXPECT_NEAR(date.center().x(), 256 + side * 512, 3);
        EXPECT_LE(date.bottom(), 80 + 2) << "the date line ends at Txt (its shadow 2 below)";
        EXPECT_GE(date.bottom(), 80 - 6);
    }
}

// Captions in any script and with emoji, saved by the editor's save (a UTF-8 list then), are
// drawn on the page exactly as the same captions from a list written by hand in UTF-16.
TEST_F(PageComposerTest, CaptionsInAnyScriptAreDrawnAsSaved) {
    const QString left = photo("a.bmp", {1600, 1200});
    const QString right = photo("b.bmp", {1600, 1200}, kOtherPhoto);
    const QString caption = QStringLiteral("Море 🌊 北京 مرحبا");
    mrl::saveAlbum(album.path(),
                   {mrl::MakeItem(left, caption), mrl::MakeItem(right, QStringLiteral("Кот"))});
    // Makes sure the first page really comes from a UTF-8 list, so that the comparison below spans
    // two encodings.
    ASSERT_TRUE(mrl::test::readBytes(album.file("mrl.lst")).startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(compose(left, right));
    // A deep copy, since the next compose draws the composer's page anew.
    const QImage fromSave = composer.page().copy();
    // Without ink on both sides, two pages lacking their captions would compare equal and prove
    // nothing.
    EXPECT_FALSE(inkIn({0, 600, 512, 146}).isEmpty());
    EXPECT_FALSE(inkIn({512, 600, 512, 146}).isEmpty());

    const QString text =
        "[0]\r\nPath=pic\\a.bmp\r\nText=" + caption + "\r\n[1]\r\nPath=pic\\b.bmp\r\nText=Кот\r\n";
    // FF FE marks little-endian UTF-16, and utf16() gives units in the machine's own order, so the
    // two agree on little-endian machines. size() counts units, the emoji as two, so twice that is
    // the byte count.
    album.write("mrl.lst",
                QByteArray("\xFF\xFE") +
                    QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    ASSERT_TRUE(compose(left, right));
    EXPECT_EQ(composer.page(), fromSave);
}

// "Top=" with nothing after it must act as 0, not as the default of 80. With zeros throughout, the
// 512 x 100 photo fits at scale 1 and starts at (746 - 100) / 2 = 323.
TEST_F(PageComposerTest, LayoutSettingsApplyAndAPresentEmptyKeyMeansZero) {
    album.write("mrl.ini", "[Pic]\r\nTop=\r\nBot=0\r\nLef=0\r\nCen=0\r\nNak=0\r\n");
    ASSERT_TRUE(compose(photo("wide.bmp", {512, 100})));
    // The box is the whole left half: 512 x 746, the photo 512 x 100 centred at y 323.
    EXPECT_EQ(at(200, 323), kPhoto);
    EXPECT_EQ(at(200, 422), kPhoto);
    EXPECT_EQ(at(200, 322), kPaper);
    EXPECT_EQ(at(200, 423), kPaper);
    // No overhang: the corner pieces lie on the photo's corners.
    EXPECT_EQ(at(0, 323), kCornerColors[0]);
    EXPECT_EQ(at(511, 422), kCornerColors[3]);
    EXPECT_EQ(at(0, 422), kPhoto) << "the key pixel of 21.bmp lets the photo show";
}

// A refused compose returns false and leaves the page as it was. The second photo has another
// colour, so a page redrawn even in part would differ.
TEST_F(PageComposerTest, MissingSkinPieceDrawsNothing) {
    ASSERT_TRUE(compose(photo("a.bmp", {100, 100})));
    const QImage before = composer.page().copy();
    QFile::remove(album.file("mrl/21.bmp"));
    EXPECT_FALSE(compose(photo("b.bmp", {100, 100}, kOtherPhoto)));
    EXPECT_EQ(composer.page(), before);
    // Something exists at the path now, but it is not a file, and the outcome must be the same as
    // with nothing there.
    album.makeFolder("mrl/21.bmp");
    EXPECT_FALSE(compose(photo("b.bmp", {100, 100}, kOtherPhoto))) << "a folder is no piece";
}

TEST_F(PageComposerTest, LayoutsNoScreenCanHoldAreRefusedWithAMessage) {
    const QString a = photo("a.bmp", {100, 100});
    const struct {
        const char* settings;
        const char* named; // what the message points at
    } cases[] = {
        {"[Pic]\r\nTop=-100000000\r\n", "Top=-100000000"},
        {"[Pic]\r\nLef=-2147483648\r\n", "Lef=-2147483648"},
        {"[Pic]\r\nNak=2147483647\r\n", "Nak=2147483647"},
        {"[Pic]\r\nTop=-20000\r\n", "20646"}, // the box: 746 + 20000 - 100 high
    };
    for (const auto& c : cases) {
        album.write("mrl.ini", c.settings);
        try {
            // The result is of no interest: the call has to throw, and the next line is reached
            // only if it does not.
            compose(a);
            ADD_FAILURE() << "no error for " << c.settings;
        } catch (const mrl::AppError& error) {
            EXPECT_TRUE(error.text().contains("mrl.ini") && error.text().contains(c.named))
                << error.text().toStdString();
        }
    }
    // The box becomes 746 + 300 - 100 = 946 high and starts above and left of the page. Sticking
    // out is allowed; only sizes beyond reason are refused.
    album.write("mrl.ini", "[Pic]\r\nTop=-300\r\nLef=-37\r\n");
    EXPECT_TRUE(compose(a)) << "a box somewhat larger than the page is drawn cut";
}

TEST_F(PageComposerTest, FailuresNameTheProblem) {
    const QString old = photo("old.bmp", {100, 100});
    // UTIME_OMIT leaves the access time alone, so only the modification time, the one the date
    // line is made from, moves to 1975.
    struct timespec times[2] = {{0, UTIME_OMIT}, {157766400 /* 1975 */, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(old).constData(), times, 0), 0);
    const QString notBitmap = album.writePicture("pic/fake.bmp", 10, 10);
    // Renaming after writing makes the suffix disagree with the contents: a bitmap called .jpg
    // here, a JPEG called .bmp below.
    QFile::rename(notBitmap, album.file("pic/fake.jpg"));
    album.writePicture("pic/real.jpg", 10, 10);
    QFile::rename(album.file("pic/real.jpg"), album.file("pic/jpeg.bmp"));
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {old, "Invalid argument to date encode"},
        {album.file("pic/jpeg.bmp"), "Bitmap image is not valid"},
        {album.file("pic/fake.jpg"), "fake.jpg"},
        {album.file("pic/gone.bmp"), "gone.bmp"},
        {album.file("pic/pipe.bmp"), "pipe.bmp"}, // a named pipe: refused, not waited on
    };
    // Opening a pipe for plain reading waits until someone writes to it, so a composer that did so
    // would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(album.file("pic/pipe.bmp")).constData(), 0644), 0);
    for (const Case& c : cases) {
        try {
            compose(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const mrl::AppError& error) {
            EXPECT_TRUE(error.text().contains(c.message)) << error.text().toStdString();
        }
    }
}

// Two separate checks are covered. 100001 is one past the limit for a single value; -20000 is
// within it, but makes a box of 746 + 20000 - 100 = 20646 rows, which is refused for its size.
TEST_F(PageComposerTest, RefusedLayoutMessagesNameSectionKeyAndFile) {
    const QString a = photo("a.bmp", {100, 100});
    const QString file = SysDocs::SettingsFilePath();
    const struct {
        const char* settings;
        QString message;
    } cases[] = {
        {"[Pic]\r\nCen=100001\r\n",
         QStringLiteral("Значение Cen=100001 в разделе [Pic] файла %1 не годится для страницы: "
                        "допустимо от -100000 до 100000.")
             .arg(file)},
        {"[Pic]\r\nTop=-20000\r\n",
         QStringLiteral("Размеры страницы в разделе [Pic] файла %1 не подходят для экрана "
                        "1024 × 746: рамка фото вышла бы 432 × 20646 пикселей.")
             .arg(file)},
    };
    for (const auto& c : cases) {
        album.write("mrl.ini", c.settings);
        try {
            compose(a);
            ADD_FAILURE() << "no error for " << c.settings;
        } catch (const mrl::AppError& error) {
            // The whole text is compared, so any change of wording has to be made here as well.
            EXPECT_EQ(error.text(), c.message);
        }
    }
}

} // namespace

namespace {

// Alternating black and white pixels: whatever is dropped or repeated in scaling shows.
QImage checkerboard(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
    return image;
}

} // namespace

// The request is built by hand because the fixture's compose has no way to set the ratio. The size
// asked for stays 1024 x 746 in logical pixels; only the number of device pixels grows.
TEST_F(PageComposerTest, AtRatioTwoThePageHasTwiceThePixelsAndThePhotoTwiceTheDetail) {
    // Twice the 432 x 566 box: at ratio 1 it is halved, at ratio 2 shown pixel for pixel.
    const QString fine = album.file("pic/fine.bmp");
    save(checkerboard({864, 1132}), fine);
    album.write("mrl.lst", "[0]\r\nText=caption\r\n");
    mrl::PageRequest request;
    request.appDir = album.path();
    request.settingsFile = SysDocs::SettingsFilePath();
    request.size = QSize(1024, 746);
    request.leftPath = fine;
    request.locale = QLocale(QLocale::Russian);
    ASSERT_TRUE(composer.compose(request));
    // Held as a value, so it keeps the page of ratio 1 while the composer goes on to ratio 2.
    const QImage single = composer.page();
    request.devicePixelRatio = 2;
    ASSERT_TRUE(composer.compose(request));
    const QImage& twice = composer.page();
    ASSERT_EQ(twice.size(), QSize(2048, 1492));
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    EXPECT_EQ(single.devicePixelRatio(), 1.0);

    // The box at (40, 80), 432 x 566: one colour at ratio 1, the whole pattern at ratio 2.
    const QRect box(40, 80, 432, 566);
    int singleChanges = 0;
    int twiceChanges = 0;
    // 10 rows of 40 pixels, 100 in from the box's corner and so clear of the corner pieces.
    // Halving the checkerboard blends it into one grey, giving 0 changes; shown pixel for pixel,
    // each of the 400 pairs differs.
    for (int y = box.top() + 100; y < box.top() + 110; ++y)
        for (int x = box.left() + 100; x < box.left() + 140; ++x) {
            singleChanges += single.pixel(x, y) != single.pixel(x + 1, y);
            twiceChanges += twice.pixel(2 * x, 2 * y) != twice.pixel(2 * x + 1, 2 * y);
        }
    EXPECT_EQ(singleChanges, 0);
    EXPECT_EQ(twiceChanges, 400);

    // Away from the text, ratio 2 is ratio 1 with every pixel doubled where the photo is not
    // finer: background, box edges and corner pieces in the same logical places.
    for (int y = 0; y < 746; y += 3)
        for (int x = 0; x < 1024; x += 3) {
            // Text is drawn finer at ratio 2, not doubled, so the rows above and below the box
            // cannot be compared this way; nor can the photo.
            if (y < 80 || y >= 646 || box.contains(x, y))
                continue; // the texts and the photo itself
            // Stops at the first difference, which would otherwise be reported again for each
            // pixel sampled.
            ASSERT_EQ(twice.pixel(2 * x, 2 * y), single.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(twice.pixel(2 * x + 1, 2 * y + 1), single.pixel(x, y)) << x << "," << y;
        }
    // Corner pieces 40 x 40 at (30, 70): 80 x 80 device pixels from (60, 140).
    EXPECT_EQ(QColor(twice.pixel(60, 140)), kCornerColors[0]);
    EXPECT_EQ(QColor(twice.pixel(139, 140)), kCornerColors[0]);

    // The caption is drawn at the finer resolution: about twice as large in device pixels.
    const auto inkOf = [](const QImage& page, QRect strip) {
        // The same search as inkIn, but over a page passed in, since inkIn sees only the page the
        // composer holds now.
        QRect ink;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c != kPaper && c != QColor(Qt::white))
                    ink |= QRect(x, y, 1, 1);
            }
        return ink;
    };
    const QRect singleInk = inkOf(single, QRect(0, 666, 512, 80));
    // The same strip in device pixels: row 666 becomes 1332 and its 80 rows become 160.
    const QRect twiceInk = inkOf(twice, QRect(0, 1332, 1024, 160));
    ASSERT_FALSE(singleInk.isEmpty());
    // Glyph outlines are rounded to whole pixels separately at each size, so the doubling is only
    // near.
    EXPECT_NEAR(twiceInk.width(), 2 * singleInk.width(), 4);
    EXPECT_NEAR(twiceInk.height(), 2 * singleInk.height(), 4);
}

// composeAtRatios must give the same pages, pixel for pixel, as a separate compose for each ratio.
TEST_F(PageComposerTest, OneReadingAtSeveralRatiosGivesThePagesOfEachRatio) {
    album.write("mrl.lst", "[0]\r\nText=слева\r\n[1]\r\nText=справа\r\n");
    const QString left = photo("a.bmp", {1600, 1200});
    const QString right = album.writePicture("pic/b.jpg", 600, 800, kOtherPhoto);
    mrl::PageRequest request;
    request.appDir = album.path();
    request.settingsFile = SysDocs::SettingsFilePath();
    request.size = {1024, 746};
    request.leftPath = left;
    request.rightPath = right;
    request.locale = QLocale(QLocale::Russian);
    // 1.5 adds a ratio that does not map pixels to whole pixels, and the first entry is neither
    // the largest nor the last, so the check of the composer's own page can tell them apart.
    const std::vector<double> ratios = {1.0, 2.0, 1.5};
    // Sized beforehand, so the callback can store each page under the index it is given.
    std::vector<QImage> pages(ratios.size());
    ASSERT_TRUE(composer.composeAtRatios(request, ratios, [&](const QImage& page, int index) {
        pages[static_cast<std::size_t>(index)] = page.copy();
    }));
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        request.devicePixelRatio = ratios[k];
        // A new composer for each ratio, so nothing kept from an earlier call can make the pages
        // agree.
        mrl::PageComposer alone;
        ASSERT_TRUE(alone.compose(request));
        EXPECT_TRUE(pages[k] == alone.page()) << "ratio " << ratios[k];
    }
    // The composer's own page is the first ratio's, as compose leaves it.
    EXPECT_TRUE(composer.page() == pages[0]);
}
