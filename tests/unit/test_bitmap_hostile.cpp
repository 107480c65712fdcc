// Hostile bitmaps: files of a few bytes that once cost gigabytes or showed memory the file
// never filled. Each is read on every path the program reads bitmaps on, in a child process
// whose address space is capped at what the decoding rule allows, and must give the usual
// clear message or the correct picture.
#include <functional>

#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "services/picture/BitmapStream.h"
#include "services/picture/DecodeBudget.h"
#include "services/page/PhotoSide.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/Thumbnail.h"
#include "services/view/WallpaperBitmap.h"
#include "support/AlbumFolder.h"
#include "support/BitmapBytes.h"
#include "support/BoundedChild.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::bitmapHeaders;
using mrl::test::put16;
using mrl::test::put32;

// A 34-byte file whose information header claims 13 bytes, laid out as the oldest 12-byte
// header of a 16000 x 16000 picture of 24 bits.
QByteArray thirteenByteHeader() {
    QByteArray file(34, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, 34);
    put32(file, 10, 34);
    put32(file, 14, 13);
    put16(file, 18, 16000);
    put16(file, 20, 16000);
    put16(file, 22, 1);
    put16(file, 24, 24);
    return file;
}

// A 1 KB RLE8 file declaring 16384 x 16384: two colours, then its bottom rows each 255 pixels
// of white and an end of row, as far as 1 KB goes; every later row is missing.
QByteArray smallRle8(qint32 width, qint32 height) {
    QByteArray file = bitmapHeaders(width, height, 8, 1, 2);
    file += QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8);
    put32(file, 10, quint32(file.size()));
    while (file.size() + 4 <= 1024)
        file += QByteArray("\xFF\x01\0\0", 4);
    put32(file, 2, quint32(file.size()));
    return file;
}

// A 24-bit picture of 1000 x 1000 whose file ends after its header.
QByteArray rowsMissing() {
    QByteArray file = bitmapHeaders(1000, 1000, 24, 0) + QByteArray(100, '\x7F');
    put32(file, 2, 54 + 3000 * 1000);
    put32(file, 10, 54);
    return file;
}

// Records the first and last rows and what begin was told.
class EdgeRows : public mrl::PictureRowSink {
public:
    QSize size;
    QByteArray top, bottom;
    bool begin(QSize s) override {
        size = s;
        return true;
    }
    bool wantsRow(int y) const override { return y == 0 || y == size.height() - 1; }
    void row(int y, const std::uint8_t* rgb) override {
        (y == 0 ? top : bottom) = QByteArray(reinterpret_cast<const char*>(rgb), size.width() * 3);
    }
};

std::string describe(const QImage& image) {
    return image.isNull() ? std::string("null")
                          : std::to_string(image.width()) + " x " + std::to_string(image.height());
}

// The paths bitmaps are read on, each described by what it gave.
const struct {
    const char* name;
    std::function<std::string(const QString&)> read;
} kPaths[] = {
    {"page box",
     [](const QString& path) {
         QImage box;
         mrl::PhotoSide side(box, QSize(360, 270));
         mrl::streamPicture(path, side);
         return std::string(side.drawn() ? "drawn " : "not drawn ") + describe(box);
     }},
    {"rows streamed",
     [](const QString& path) {
         EdgeRows sink;
         mrl::streamPicture(path, sink);
         const QByteArray whiteStart(255 * 3, '\xFF');
         return std::to_string(sink.size.width()) + " x " + std::to_string(sink.size.height()) +
                (sink.top.count('\0') == sink.top.size() ? ", top black" : ", top not black") +
                (sink.bottom.startsWith(whiteStart) &&
                         sink.bottom.mid(whiteStart.size()).count('\0') ==
                             sink.bottom.size() - whiteStart.size()
                     ? ", bottom as the file says"
                     : ", bottom wrong");
     }},
    {"full screen",
     [](const QString& path) {
         const mrl::ShownPicture shown = mrl::loadPictureToShow(path, QSize(1920, 1080));
         return describe(shown.image) + " of " + std::to_string(shown.fullSize.width());
     }},
    {"thumbnail", [](const QString& path) { return describe(mrl::makeThumbnail(path)); }},
    {"wallpaper",
     [](const QString& path) {
         return describe(
             mrl::buildWallpaperBitmap(path, mrl::WallpaperMode::Scaled, QSize(1920, 1080)));
     }},
    {"skin piece",
     [](const QString& path) {
         QImage piece;
         mrl::readBitmapInto(path, piece);
         return describe(piece);
     }},
};

// In the child: the file (second argument) read on the path named first.
const mrl::test::ChildWork readOnPath("hostile bitmaps: read", [](const QStringList& arguments) {
    for (const auto& path : kPaths)
        if (arguments[0] == QLatin1String(path.name))
            return path.read(arguments[1]);
    return "no path " + arguments[0].toStdString();
});

// Reads `path` on the path of kPaths named `pathName` in a child whose address space may grow
// by `allowance` bytes and which is ended after a minute; what it gave, its error's text, or
// how it died.
std::string inCappedChild(const char* pathName, const QString& path, std::int64_t allowance) {
    const mrl::test::ChildOutcome outcome = mrl::test::runBoundedChild(
        readOnPath, {QString::fromLatin1(pathName), path}, {allowance, 60});
    if (outcome.endedBySignal != 0)
        return "killed by signal " + std::to_string(outcome.endedBySignal);
    return outcome.text;
}

TEST(HostileBitmaps, ClearMessageOrCorrectPictureWithinTheBudget) {
    AlbumFolder folder;
    const std::string invalid = "Bitmap image is not valid\n";
    const struct {
        const char* name;
        QByteArray file;
        // What each path gives, in the order of kPaths; "!" stands for the invalid message.
        std::vector<std::string> expected;
    } cases[] = {
        {"header of 13 bytes", thirteenByteHeader(), {"!", "!", "!", "!", "!", "!"}},
        {"1 KB RLE8 of 16384 x 16384",
         smallRle8(16384, 16384),
         {"drawn 360 x 270", "16384 x 16384, top black, bottom as the file says",
          "1093 x 1093 of 16384", "30 x 30", "1920 x 1080",
          // A skin piece is kept whole, as 32-bit pixels: 1 GB, beyond this cap.
          "Не хватает памяти для изображения @ (16384 × 16384 пикселей)."}},
        {"1 KB RLE8 of one row of 268 million pixels",
         smallRle8(16384 * 16384, 1),
         {"!", "!", "!", "!", "!", "!"}},
        {"rows the file lacks", rowsMissing(), {"!", "!", "!", "!", "!", "!"}},
    };
    for (const auto& c : cases) {
        const QString path = folder.write(QStringLiteral("hostile.bmp"), c.file);
        // The rows a consumer keeps (here at most a screen of 1920 x 1080 and a page box) and
        // the decoder's own working memory, as the decoding rule allows.
        const std::int64_t allowance =
            mrl::decoderMemoryBudget(c.file.size()) + 1920 * 1080 * 4 * 2 + (32 << 20);
        for (size_t p = 0; p < std::size(kPaths); ++p) {
            SCOPED_TRACE(std::string(c.name) + ", " + kPaths[p].name);
            std::string expected = c.expected[p];
            if (expected == "!")
                expected = invalid + path.toStdString();
            if (const size_t at = expected.find('@'); at != std::string::npos) {
                // Only the memory cap makes this file too large to keep.
                if (!mrl::test::memoryCapApplies())
                    continue;
                expected.replace(at, 1, path.toStdString());
            }
            EXPECT_EQ(inCappedChild(kPaths[p].name, path, allowance), expected);
        }
    }
}

} // namespace
