// The picture loader on real files: JPEG of every common layout, Windows bitmaps, damaged,
// empty, missing and oversized files, and rows skipped on the sink's request.
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include "picture_test_files.h"
#include "services/picture/PictureLoader.h"
#include "support/AlbumFolder.h"
#include "support/ErrorOf.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::errorOf;
using mrl::test::JpegKind;

// Records what the loader delivers; `want` picks the rows, `acceptSize` may end the reading.
class RecordingSink : public mrl::PictureRowSink {
public:
    // Asked once for each wantsRow call. The default takes every row, which makes a plain sink the
    // reference for the partial ones.
    std::function<bool(int)> want = [](int) { return true; };
    // The value begin returns; false tells the loader to stop before any row.
    bool acceptSize = true;

    // Tells a picture of size 0 x 0, where begin is called once, from a file refused before begin,
    // where this stays 0.
    int beginCalls = 0;
    QSize size;
    // Row numbers in order of delivery. Entry n belongs to entry n of `rows`, since row() appends
    // to both.
    std::vector<int> rowsSeen;
    std::vector<QByteArray> rows;

    // The size must be stored before the first row arrives, because row() works out the length of
    // a row from it.
    bool begin(QSize pictureSize) override {
        ++beginCalls;
        size = pictureSize;
        return acceptSize;
    }
    bool wantsRow(int y) const override { return want(y); }
    // Rows are three bytes per pixel with no padding counted. QByteArray copies the bytes, so the
    // record stays valid whatever happens to the loader's buffer afterwards.
    void row(int y, const std::uint8_t* rgb) override {
        rowsSeen.push_back(y);
        rows.emplace_back(reinterpret_cast<const char*>(rgb), size.width() * 3);
    }
};

// Each channel is compared on its own and the tolerance is inclusive: with 10, a red of 210 still
// matches 220 and 209 does not. Alpha is ignored.
bool near(QRgb actual, QRgb expected, int tolerance) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Used for failure messages, and for comparing pixels as text so that a mismatch prints both
// colours readably. Alpha is left out.
std::string rgbText(QRgb c) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString();
}

// The bit depth of the file follows the format of the image, so callers choose the kind of bitmap
// by converting the image first.
QByteArray bitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Four solid quadrants: red, green, blue and a light warm grey.
const QRgb kQuadrants[4] = {qRgb(220, 30, 40), qRgb(40, 200, 60), qRgb(30, 50, 210),
                            qRgb(230, 220, 200)};

// Integer division picks the half: in a 97 x 61 picture the point (72, 15) gives 30 / 61 = 0 and
// 144 / 97 = 1, so index 1, green. With an odd width the left half has the extra column: x = 48
// gives 0 and x = 49 gives 1.
QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, kQuadrants[(y * 2 / height) * 2 + x * 2 / width]);
    return image;
}

// Letter case does not matter, but only "jpg" and "jpeg" count. A dot in a folder name is not an
// extension, while ".jpg" alone does count as one, unlike the hidden file names of numberedName.
TEST(IsJpegFile, LooksAtTheFileNamesLastExtensionOnly) {
    const struct {
        const char* path;
        bool jpeg;
    } cases[] = {
        {"/a/A.JPG", true},          {"/a/b.Jpeg", true},       {"c.jpe", false},
        {"/a/d.jfif", false},        {"/a/e.bmp", false},       {"/a/noext", false},
        {"/a/x.jpg/b", false},       {"/a/x.jpg/b.bmp", false}, {"/a/old.bmp.jpg", true},
        {"/a/photo.jpg.bmp", false}, {"/a/.jpg", true},         {"/a/trailing.", false},
        {"/пик/ФОТО.JPG", true},     {"/пик/фото.ЖПГ", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mrl::IsJpegFile(QString::fromUtf8(c.path)), c.jpeg) << c.path;
}

TEST(PictureLoader, DecodesEveryJpegLayoutToItsSizeAndColours) {
    AlbumFolder folder;
    // Odd sizes, so that partial blocks at the right and bottom edges are cut off correctly.
    const QImage picture = quadrants(97, 61);
    for (const JpegKind kind : {JpegKind::Baseline420, JpegKind::Baseline422, JpegKind::Baseline440,
                                JpegKind::Baseline444, JpegKind::Greyscale,
                                JpegKind::Progressive420, JpegKind::Progressive444,
                                JpegKind::CmykAdobe, JpegKind::YcckAdobe, JpegKind::CmykPlain}) {
        SCOPED_TRACE(mrl::test::jpegKindName(kind));
        // The same file is overwritten for each layout, so nothing but the content can make the
        // results differ.
        const QString path =
            folder.write(QStringLiteral("photo.jpg"), mrl::test::encodeJpeg(picture, kind));
        const QImage image = mrl::loadPicture(path);
        ASSERT_EQ(image.size(), QSize(97, 61));
        // Greyscale and CMYK files must come out as RGB888 too, so callers need to handle one
        // pixel format only.
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        // Points near the middle of each quadrant, since chroma shared between neighbouring pixels
        // blurs the colours along the borders.
        const QPoint centres[4] = {{24, 15}, {72, 15}, {24, 45}, {72, 45}};
        for (int q = 0; q < 4; ++q) {
            // A grey file keeps brightness alone. qGray weighs red, green and blue by 11, 16 and 5
            // parts of 32, so the red quadrant (220, 30, 40) becomes 3100 / 32 = 96 in all three
            // channels.
            const QRgb expected =
                kind == JpegKind::Greyscale
                    ? qRgb(qGray(kQuadrants[q]), qGray(kQuadrants[q]), qGray(kQuadrants[q]))
                    : kQuadrants[q];
            const QRgb actual = image.pixel(centres[q]);
            EXPECT_TRUE(near(actual, expected, 10)) << "quadrant " << q << ": " << rgbText(actual)
                                                    << " instead of " << rgbText(expected);
        }
    }
}

TEST(PictureLoader, DecodesWindowsBitmapsOfEveryDepth) {
    AlbumFolder folder;
    const QImage picture = quadrants(37, 23);
    // Converting to a palette or to one bit may change the colours. The loaded pixels are
    // therefore compared with the converted image and not with `picture`.
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"24-bit", picture},
        {"8-bit palette", picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)},
        {"1-bit", picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QStringLiteral("picture.bmp"), bitmapBytes(c.image));
        const QImage image = mrl::loadPicture(path);
        ASSERT_EQ(image.size(), QSize(37, 23));
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        // The points lie on the first and last rows and include the last column. Bitmap rows are
        // usually stored bottom row first and padded to four bytes, and a mistake in either would
        // show here.
        for (const QPoint at : {QPoint(0, 0), QPoint(36, 0), QPoint(5, 22), QPoint(36, 22)})
            EXPECT_EQ(rgbText(image.pixel(at)), rgbText(c.image.pixel(at)));
    }
}

// Which decoder reads a file depends on its name alone.
TEST(PictureLoader, ExtensionChoosesTheDecoderWhateverTheContent) {
    AlbumFolder folder;
    const QImage picture = quadrants(20, 10);
    const QByteArray jpeg = mrl::test::encodeJpeg(picture, JpegKind::Baseline420);
    const QByteArray bitmap = bitmapBytes(picture);
    QByteArray png;
    {
        // The block ends the buffer's life, and so closes it, before the bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // "c.jpe" appears twice, once loading as a bitmap and once refused as a JPEG. "png.bmp" holds
    // a valid picture of another format, so its refusal shows that the content is not used to find
    // a decoder.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error; // the start of the message, or nullptr when it loads
    } cases[] = {
        {"e.bmp", bitmap, nullptr},
        {"c.jpe", bitmap, nullptr},
        {"d.jfif", bitmap, nullptr},
        {"A.JPG", jpeg, nullptr},
        {"b.Jpeg", jpeg, nullptr},
        {"jpeg.bmp", jpeg, "Bitmap image is not valid"},
        {"c.jpe", jpeg, "Bitmap image is not valid"},
        {"png.bmp", png, "Bitmap image is not valid"},
        {"noext", jpeg, "Bitmap image is not valid"},
        {"bitmap.jpg", bitmap, "Ошибка JPEG в файле "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QString::fromUtf8(c.name), c.bytes);
        QImage image;
        // errorOf gives the text "no error" when nothing is thrown, so success and failure can be
        // checked through one string.
        const std::string error = errorOf([&] { image = mrl::loadPicture(path); });
        if (c.error == nullptr) {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(image.size(), QSize(20, 10));
        } else {
            // rfind with position 0 can match only at the start, so 0 means that the message
            // begins with the expected text.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        }
    }
}

TEST(PictureLoader, ReportsTheJpegDecodersOwnMessageForFatalErrors) {
    AlbumFolder folder;
    QByteArray badPrecision = mrl::test::encodeJpeg(quadrants(16, 16), JpegKind::Baseline420);
    // In a JPEG the frame header is the marker FF C0, two bytes of length and then the sample
    // precision, which puts the precision four bytes after the marker. Baseline files use 8 bits
    // there.
    badPrecision[badPrecision.indexOf(QByteArray("\xFF\xC0", 2)) + 4] = 9;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* decoderText;
    } cases[] = {
        {"text.jpg", "not a picture at all", "Not a JPEG file: starts with 0x6e 0x6f"},
        {"header-only.jpg", QByteArray("\xFF\xD8", 2), "JPEG datastream contains no image"},
        {"precision.jpg", badPrecision, "Unsupported JPEG data precision 9"},
    };
    // The bytes 0x6e 0x6f in the first message are "no", the start of "not a picture at all". The
    // second file has the start marker and nothing else.
    for (const auto& c : cases) {
        const QString path = folder.write(QString::fromUtf8(c.name), c.bytes);
        EXPECT_EQ(errorOf([&] { mrl::loadPicture(path); }),
                  "Ошибка JPEG в файле " + path.toStdString() + ": " + c.decoderText);
    }
}

// A file cut short is only a warning: the missing part comes out as the decoder fills it.
TEST(PictureLoader, DeliversEveryRowOfAJpegCutShort) {
    AlbumFolder folder;
    const QImage picture = mrl::test::detailedPicture(120, 160, 5);
    for (const JpegKind kind : {JpegKind::Baseline420, JpegKind::Progressive420}) {
        SCOPED_TRACE(mrl::test::jpegKindName(kind));
        const QByteArray whole = mrl::test::encodeJpeg(picture, kind);
        const QImage complete = mrl::loadPicture(folder.write(QStringLiteral("whole.jpg"), whole));
        // Sixty per cent keeps the headers and a good part of the picture data, so the decoder can
        // start and then runs out of input.
        const QString path =
            folder.write(QStringLiteral("cut.jpg"), whole.left(whole.size() * 6 / 10));
        QImage image;
        EXPECT_EQ(errorOf([&] { image = mrl::loadPicture(path); }), "no error");
        ASSERT_EQ(image.size(), QSize(120, 160));
        // Makes sure that the cut really cost picture data; otherwise the checks above would hold
        // for an undamaged file as well.
        EXPECT_NE(image, complete);
        // The first rows of a sequential file come from complete data.
        if (kind == JpegKind::Baseline420) {
            // Sequential data runs from top to bottom, so a cut near the end leaves the top rows
            // intact. A progressive file refines the whole picture scan by scan, and a cut can
            // change its first rows too.
            EXPECT_EQ(image.copy(0, 0, 120, 8), complete.copy(0, 0, 120, 8));
        }
    }
}

TEST(PictureLoader, RefusesDamagedBitmaps) {
    AlbumFolder folder;
    const QByteArray whole = bitmapBytes(quadrants(40, 30));
    QByteArray badDepth = whole;
    // Byte 28 of a bitmap starts the bits-per-pixel field, and 7 is not a depth the format knows.
    badDepth[28] = 7;
    QByteArray hugePalette = bitmapBytes(
        quadrants(40, 30).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither));
    // Bytes 46 and 47 are the low half of the number of colours used, low byte first: 0x2C and
    // 0x01 make 0x012C, or 300. An 8-bit pixel can name no more than 256.
    hugePalette[46] = 0x2C; // 300 colours in use
    hugePalette[47] = 0x01;
    // The first file lacks 40 bytes of its 3600 bytes of pixels, a third of one row. The 54 bytes
    // of the second are the two headers without any pixels.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut-short.bmp", whole.left(whole.size() - 40)},
        {"header-only.bmp", whole.left(54)},
        {"bad-depth.bmp", badDepth},
        {"huge-palette.bmp", hugePalette},
        {"not-bm.bmp", QByteArray("XX") + whole.mid(2)},
        {"two-bytes.bmp", QByteArray("BM")},
    };
    for (const auto& c : cases) {
        const QString path = folder.write(QString::fromUtf8(c.name), c.bytes);
        // The whole message is compared, so each kind of damage must be reported in the same
        // words, followed by the path.
        EXPECT_EQ(errorOf([&] { mrl::loadPicture(path); }),
                  "Bitmap image is not valid\n" + path.toStdString());
    }
}

TEST(PictureLoader, EmptyFileIsAnEmptyPictureOfEitherKind) {
    AlbumFolder folder;
    for (const char* name : {"empty.jpg", "empty.bmp", "empty.jpe"}) {
        SCOPED_TRACE(name);
        const QString path = folder.write(QString::fromUtf8(name), QByteArray());
        // A sink still gets its one begin call, with 0 x 0 and no rows after it, so it can finish
        // normally without a special case for empty files.
        RecordingSink sink;
        EXPECT_EQ(errorOf([&] { mrl::streamPicture(path, sink); }), "no error");
        EXPECT_EQ(sink.beginCalls, 1);
        EXPECT_EQ(sink.size, QSize(0, 0));
        EXPECT_TRUE(sink.rowsSeen.empty());
        EXPECT_TRUE(mrl::loadPicture(path).isNull());
    }
}

TEST(PictureLoader, NamesTheFileThatCannotBeOpened) {
    AlbumFolder folder;
    folder.makeFolder(QStringLiteral("folder.jpg"));
    folder.makeFolder(QStringLiteral("folder.bmp"));
    const QString locked = folder.write(QStringLiteral("locked.jpg"), QByteArray("x"));
    const QString lockedBitmap = folder.write(QStringLiteral("locked.bmp"), QByteArray("x"));
    // The mode is taken away only after the file has been written. With mode 0 the file still
    // exists, so the reason must be the missing rights and not a missing file.
    chmod(QFile::encodeName(locked).constData(), 0);
    chmod(QFile::encodeName(lockedBitmap).constData(), 0);
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {folder.file(QStringLiteral("missing.jpg")), "такого файла нет"},
        {folder.file(QStringLiteral("missing.bmp")), "такого файла нет"},
        {folder.file(QStringLiteral("no-folder/a.jpg")), "такого файла нет"},
        {folder.file(QStringLiteral("folder.jpg")), "это папка, а не файл"},
        {folder.file(QStringLiteral("folder.bmp")), "это папка, а не файл"},
        {locked, "нет прав на чтение"},
        {lockedBitmap, "нет прав на чтение"},
    };
    // Root can read files of mode 0, so the two locked cases can fail to open only for an ordinary
    // user. The files are prepared before this point.
    mrl::test::AsOrdinaryUser user;
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(errorOf([&] { mrl::streamPicture(c.path, sink); }),
                  "Не удалось открыть файл " + c.path.toStdString() + ": " + c.reason + ".");
        // The file is opened before the sink hears of a picture, so a sink needs no cleaning up
        // after this error.
        EXPECT_EQ(sink.beginCalls, 0);
    }
}

// Headers alone decide: the refusal comes before any pixel is read or memory is taken.
// Qt reads no bitmap above 16384 x 16384 pixels, so bitmaps have that lower limit.
TEST(PictureLoader, RefusesPicturesAboveTheLimitFromTheHeader) {
    AlbumFolder folder;
    // 20000 x 15000 is exactly 300,000,000 pixels and passes; one more row makes 300,020,000 and
    // is refused. For bitmaps 16384 x 16384 is 268,435,456, which the message gives as 268
    // million, and one more column is too many.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal; // the size and limit named in the message; nullptr: accepted
    } cases[] = {
        {"huge.jpg", mrl::test::jpegClaiming(20000, 20000),
         "20000 × 20000 пикселей, а "
         "открываются изображения не "
         "больше 300 млн пикселей."},
        {"huge.bmp", mrl::test::bitmapHeaderClaiming(20000, 20000),
         "20000 × 20000 пикселей, а "
         "открываются изображения не "
         "больше 268 млн пикселей."},
        {"over.jpg", mrl::test::jpegClaiming(20000, 15001), "20000 × 15001 пикселей"},
        {"over.bmp", mrl::test::bitmapHeaderClaiming(16385, 16384), "16385 × 16384 пикселей"},
        {"at-limit.jpg", mrl::test::jpegClaiming(20000, 15000), nullptr},
        {"at-limit.bmp", mrl::test::bitmapHeaderClaiming(16384, 16384), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QString::fromUtf8(c.name), c.bytes);
        // Rows of nothing for the bitmap within the limit: a sparse file as long as its
        // header says, so that it is whole.
        if (QByteArray(c.name) == "at-limit.bmp")
            QFile::resize(path, 54 + qint64(16384) * 16384 * 3);
        // Declining in begin ends the reading right after the size check, so the files at the
        // limit need no valid pixel data and no large buffers.
        RecordingSink sink;
        sink.acceptSize = false; // a picture within the limit is accepted, but not decoded here
        const std::string error = errorOf([&] { mrl::streamPicture(path, sink); });
        if (c.refusal != nullptr) {
            // The refusal must come before begin, or a sink could already have taken memory for a
            // picture of this size.
            EXPECT_EQ(sink.beginCalls, 0);
            EXPECT_EQ(error.rfind("Изображение " + path.toStdString() + " слишком большое: ", 0),
                      0u)
                << error;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(sink.beginCalls, 1);
        }
    }
}

// Data after the header that would fail to decode is never touched when the sink declines.
TEST(PictureLoader, SinkThatDeclinesAtBeginEndsTheReading) {
    AlbumFolder folder;
    QByteArray progressive = mrl::test::encodeJpeg(quadrants(40, 30), JpegKind::Progressive420);
    const QByteArray scanMarker("\xFF\xDA", 2);
    // Searching again from two bytes past the first scan marker finds the second scan. The headers
    // and the first scan stay valid, so the size can still be read from the damaged file.
    const qsizetype secondScan =
        progressive.indexOf(scanMarker, progressive.indexOf(scanMarker) + 2);
    // Spectral selection start (Ss) after the component list: 63 > Se is a fatal error.
    const int components = static_cast<unsigned char>(progressive[secondScan + 4]);
    progressive[secondScan + 5 + 2 * components] = 63;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* errorWhenRead;
    } cases[] = {
        {"bad-scan.jpg", progressive, "Ошибка JPEG в файле "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QString::fromUtf8(c.name), c.bytes);
        RecordingSink declining;
        // The size must still be reported, but no row may follow and the damaged scan must not
        // raise an error.
        declining.acceptSize = false;
        EXPECT_EQ(errorOf([&] { mrl::streamPicture(path, declining); }), "no error");
        EXPECT_EQ(declining.size, QSize(40, 30));
        EXPECT_TRUE(declining.rowsSeen.empty());
        // The counterpart: the same file read by a sink that accepts does fail, which proves that
        // the damage is fatal and that the declining sink really avoided it.
        RecordingSink reading;
        EXPECT_EQ(errorOf([&] { mrl::streamPicture(path, reading); }).rfind(c.errorWhenRead, 0),
                  0u);
    }
}

// Rows after skipped ones must be exactly what a full decoding gives, also where the
// decoder needs neighbouring rows (chroma upsampling, progressive block smoothing).
TEST(PictureLoader, SkippedRowsLeaveTheDeliveredRowsUnchanged) {
    AlbumFolder folder;
    // Neither side is a multiple of 8 or 16, so the last blocks are partial: 517 is 32 * 16 + 5.
    const int width = 203;
    const int height = 517;
    const QImage picture = mrl::test::detailedPicture(width, height, 7);
    std::set<int> randomRows;
    // The fixed seed gives the same rows on each run, so a failure can be repeated. The set sorts
    // them and merges duplicates, so there may be fewer than 40.
    QRandomGenerator random(11);
    for (int n = 0; n < 40; ++n)
        randomRows.insert(static_cast<int>(random.bounded(height)));
    // The patterns mix short gaps, long gaps and skips that begin or end inside a block. The band,
    // for example, starts at row 201, nine rows into the 16-row block that begins at 192.
    const struct {
        const char* name;
        std::function<bool(int)> want;
    } patterns[] = {
        {"every 7th", [](int y) { return y % 7 == 3; }},
        {"every other", [](int y) { return y % 2 == 1; }},
        {"band in the middle", [](int y) { return y >= 201 && y < 263; }},
        {"block edges", [](int y) { return y % 16 == 15 || y % 16 == 0; }},
        {"first and last", [&](int y) { return y == 0 || y == height - 1; }},
        {"last only", [&](int y) { return y == height - 1; }},
        {"random", [&](int y) { return randomRows.count(y) > 0; }},
    };
    for (const JpegKind kind :
         {JpegKind::Baseline420, JpegKind::Restarts420, JpegKind::Baseline422,
          JpegKind::Baseline440, JpegKind::Baseline444, JpegKind::Greyscale,
          JpegKind::Progressive420, JpegKind::Progressive444, JpegKind::YcckAdobe}) {
        const QString path =
            folder.write(QStringLiteral("detail.jpg"), mrl::test::encodeJpeg(picture, kind, 85));
        // The full decoding is the reference for this layout. Comparing with `picture` would not
        // do, as JPEG compression changes the pixels.
        RecordingSink full;
        mrl::streamPicture(path, full);
        // An ASSERT, because the rows are indexed by their number below and a short list would be
        // read past its end.
        ASSERT_EQ(full.rows.size(), static_cast<size_t>(height));
        for (const auto& pattern : patterns) {
            SCOPED_TRACE(std::string(mrl::test::jpegKindName(kind)) + ", " + pattern.name);
            RecordingSink partial;
            partial.want = pattern.want;
            mrl::streamPicture(path, partial);
            std::vector<int> expectedRows;
            for (int y = 0; y < height; ++y)
                if (pattern.want(y))
                    expectedRows.push_back(y);
            // Rows must come once each and from top to bottom, with none that was not asked for.
            ASSERT_EQ(partial.rowsSeen, expectedRows);
            // `partial.rows` is indexed by order of delivery and `full.rows` by row number, so
            // expectedRows translates between them. The bytes must be equal, with no tolerance.
            for (size_t n = 0; n < expectedRows.size(); ++n)
                ASSERT_EQ(partial.rows[n], full.rows[static_cast<size_t>(expectedRows[n])])
                    << "row " << expectedRows[n];
        }
    }
}

// Camera-sized bitmaps lie above the allocation limit Qt sets by default (128 MB).
TEST(PictureLoader, ReadsBitmapsAsLargeAsCameraPhotos) {
    AlbumFolder folder;
    const QString path =
        folder.write(QStringLiteral("camera.bmp"), mrl::test::bitmapHeaderClaiming(6000, 6000));
    // The headers take 54 bytes, and a row of 6000 * 3 = 18000 bytes needs no padding. The length
    // must match the header, since a bitmap cut short is refused. At four bytes per pixel the
    // decoded picture takes 144,000,000 bytes, about 137 MiB.
    QFile::resize(path, 54 + 6000 * 6000 * 3); // black rows, without writing them
    RecordingSink sink;
    // One row is enough to show that the picture was read to its end, and the sink need not keep
    // copies of the other 5999.
    sink.want = [](int y) { return y == 5999; };
    EXPECT_EQ(errorOf([&] { mrl::streamPicture(path, sink); }), "no error");
    EXPECT_EQ(sink.size, QSize(6000, 6000));
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0], QByteArray(6000 * 3, '\0'));
}

TEST(PictureLoader, BitmapRowsAreDeliveredOnlyWhenWanted) {
    AlbumFolder folder;
    // A row of 31 pixels has 93 bytes and is padded to 96 in the file; the three extra bytes must
    // not reach the sink.
    const QImage picture = mrl::test::detailedPicture(31, 40, 3);
    const QString path = folder.write(QStringLiteral("detail.bmp"), bitmapBytes(picture));
    RecordingSink sink;
    sink.want = [](int y) { return y % 5 == 2; };
    mrl::streamPicture(path, sink);
    ASSERT_EQ(sink.rowsSeen, (std::vector<int>{2, 7, 12, 17, 22, 27, 32, 37}));
    // QImage pads its own scan lines too, so only the first 31 * 3 bytes of each are compared.
    const QImage expected = picture.convertToFormat(QImage::Format_RGB888);
    for (size_t n = 0; n < sink.rows.size(); ++n)
        EXPECT_EQ(sink.rows[n], QByteArray(reinterpret_cast<const char*>(
                                               expected.constScanLine(sink.rowsSeen[n])),
                                           31 * 3));
}

// Two photos of a page are decoded on two threads at once.
TEST(PictureLoader, DecodesOnSeveralThreadsAtOnce) {
    AlbumFolder folder;
    std::vector<QString> paths;
    std::vector<QImage> expected;
    for (int n = 0; n < 4; ++n) {
        // The number serves as the seed, so the photos differ and a mix-up between the threads
        // would show as a mismatch.
        const QImage picture = mrl::test::detailedPicture(320, 240, static_cast<quint32>(n));
        paths.push_back(folder.write(QStringLiteral("p%1.jpg").arg(n),
                                     mrl::test::encodeJpeg(picture, JpegKind::Baseline420)));
        // Decoded here one after another, before any thread starts, so the references cannot be
        // disturbed by parallel work.
        expected.push_back(mrl::loadPicture(paths.back()));
    }
    // Both threads may add to this count, so it has to be atomic.
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // Thread 0 reads photos 0 and 2 and thread 1 reads 1 and 3, so no file is shared. Ten
            // rounds give the decodings many chances to overlap. `t` is captured by value because
            // the loop changes it while the threads run.
            for (int round = 0; round < 10; ++round)
                for (size_t n = static_cast<size_t>(t); n < paths.size(); n += 2)
                    if (mrl::loadPicture(paths[n]) != expected[n])
                        ++mismatches;
        });
    // The threads hold references to the local lists and the counter, so they must end before the
    // count is read and before those go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

} // namespace
