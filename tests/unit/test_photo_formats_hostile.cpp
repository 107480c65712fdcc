// Hostile PNG, WebP and HEIF files: pictures that declare far more than their data holds, cut
// files, and a PNG decompression bomb. Each is read on every path the program reads photos on,
// in a child process whose address space and time are capped at what the decoding rule allows:
// it must give a clear message naming the file, or the picture, never exhaust the machine.
#include <csignal>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "services/page/PhotoSide.h"
#include "services/picture/CameraDate.h"
#include "services/picture/DecodeBudget.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/Thumbnail.h"
#include "services/view/WallpaperBitmap.h"
#include "support/BoundedChild.h"
#include "support/PhotoSamples.h"

namespace {

constexpr unsigned kSecondsAllowed = 60;

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// The paths photos are read on, each described by what it gave.
const struct {
    const char* name;
    std::function<std::string(const QString&)> read;
} kPaths[] = {
    {"page box",
     [](const QString& path) {
         QImage box;
         mrl::PhotoSide side(box, QSize(360, 270));
         mrl::streamPicture(path, side);
         return std::string(side.drawn() ? "drawn" : "not drawn");
     }},
    {"full screen",
     [](const QString& path) {
         return "picture of " + sizeText(mrl::loadPictureToShow(path, QSize(1920, 1080)).fullSize);
     }},
    {"thumbnail", [](const QString& path) { return sizeText(mrl::makeThumbnail(path).size()); }},
    {"wallpaper",
     [](const QString& path) {
         return sizeText(
             mrl::buildWallpaperBitmap(path, mrl::WallpaperMode::Scaled, QSize(1920, 1080)).size());
     }},
    {"camera date",
     [](const QString& path) {
         return std::string(mrl::cameraDateOf(path) ? "a date" : "no date");
     }},
};

// In the child: the file (second argument) read on the path named first.
const mrl::test::ChildWork readOnPath("hostile photos: read", [](const QStringList& arguments) {
    for (const auto& path : kPaths)
        if (arguments[0] == QLatin1String(path.name))
            return path.read(arguments[1]);
    return "no path " + arguments[0].toStdString();
});

// What a well-behaved reading of a picture of `size` gives on each path of kPaths.
std::vector<std::string> pictureOf(QSize size) {
    return {"drawn", "picture of " + sizeText(size), "30 x 30", "1920 x 1080", "no date"};
}

// The message every reading path but the camera date gives.
std::vector<std::string> messageStarting(const std::string& start) {
    return {start, start, start, start, "no date"};
}

// Real sample files, made once by the real encoders.
class HostilePhotos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<QTemporaryDir>();
        mrl::test::quadrantPicture(160, 120).save(path("small.png"));
        for (const auto& [program, arguments] :
             {std::pair<QString, QStringList>{"cwebp", {"-quiet", "small.png", "-o", "small.webp"}},
              {"heif-enc", {"-q", "80", "small.png", "-o", "small.heic"}}}) {
            const QString failure = mrl::test::runTool(program, arguments, folder_->path());
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        }
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static QString path(const QString& name) { return folder_->filePath(name); }
    static QByteArray bytesOf(const QString& name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static inline std::unique_ptr<QTemporaryDir> folder_;
};

// A lossy WebP with its frame header's sizes (14 bits each, after the start code) changed.
QByteArray webpClaiming(QByteArray webp, int width, int height) {
    const qsizetype startCode = webp.indexOf(QByteArray("\x9D\x01\x2A", 3));
    qToLittleEndian<quint16>(quint16(width), webp.data() + startCode + 3);
    qToLittleEndian<quint16>(quint16(height), webp.data() + startCode + 5);
    return webp;
}

// The WebP in an extended container whose canvas is width x height, padded with an unknown
// chunk to about 100 KB.
QByteArray webpOnCanvas(const QByteArray& simple, int width, int height) {
    QByteArray header(18, '\0');
    std::memcpy(header.data(), "VP8X", 4);
    qToLittleEndian<quint32>(10, header.data() + 4);
    const auto put24 = [&header](int at, int value) {
        header[at] = char(value & 0xFF);
        header[at + 1] = char((value >> 8) & 0xFF);
        header[at + 2] = char((value >> 16) & 0xFF);
    };
    put24(12, width - 1);
    put24(15, height - 1);
    QByteArray padding("JUNK", 4);
    padding += QByteArray(4, '\0');
    qToLittleEndian<quint32>(100000, padding.data() + 4);
    padding += QByteArray(100000, '\x33');
    QByteArray body = QByteArray("WEBP") + header + simple.mid(12) + padding;
    QByteArray riff("RIFF");
    riff += QByteArray(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size()), riff.data() + 4);
    return riff + body;
}

// The HEIF with its primary picture's declared size (the ispe property) changed.
QByteArray heifClaiming(QByteArray heif, int width, int height) {
    const qsizetype ispe = heif.indexOf("ispe");
    qToBigEndian<quint32>(quint32(width), heif.data() + ispe + 8);
    qToBigEndian<quint32>(quint32(height), heif.data() + ispe + 12);
    return heif;
}

TEST_F(HostilePhotos, ClearMessageOrPictureWithinTheBudget) {
    const QByteArray webp = bytesOf("small.webp");
    const QByteArray heic = bytesOf("small.heic");
    const QByteArray png = bytesOf("small.png");
    ASSERT_FALSE(webp.isEmpty() || heic.isEmpty() || png.isEmpty());
    const std::string tooLarge = "Изображение @ слишком большое: ";
    const std::string overBudget = "Изображение @ слишком большое для своего файла";
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"100 KB PNG declaring 50,000 x 50,000", "claims.png",
         mrl::test::pngClaiming(50000, 50000, 100000), messageStarting(tooLarge)},
        {"PNG of 4000 x 3000 with 100 KB of data", "short.png",
         mrl::test::pngClaiming(4000, 3000, 100000), messageStarting("Ошибка PNG в файле @")},
        {"PNG cut in half", "cut.png", png.left(png.size() / 2),
         messageStarting("Ошибка PNG в файле @")},
        // 300 megapixels of black in about 300 KB: inflated row by row, never held.
        {"PNG bomb of 20,000 x 15,000", "bomb.png", mrl::test::pngBomb(20000, 15000, false),
         pictureOf(QSize(20000, 15000))},
        // Interlaced, it would have to be held whole: 900 MB for a file of 300 KB.
        {"interlaced PNG bomb of 20,000 x 15,000", "bomb-interlaced.png",
         mrl::test::pngBomb(20000, 15000, true), messageStarting(overBudget)},
        // A still picture must fill its canvas: the demuxer refuses the file.
        {"100 KB WebP declaring 50,000 x 50,000", "claims.webp", webpOnCanvas(webp, 50000, 50000),
         messageStarting("Ошибка WebP в файле @")},
        {"WebP declaring 16,000 x 16,000", "large.webp", webpClaiming(webp, 16000, 16000),
         messageStarting(overBudget)},
        {"WebP cut in half", "cut.webp", webp.left(webp.size() / 2),
         messageStarting("Ошибка WebP в файле @")},
        {"HEIC declaring 50,000 x 50,000", "claims.heic", heifClaiming(heic, 50000, 50000),
         messageStarting("Ошибка HEIF в файле @")},
        {"HEIC declaring 16,000 x 16,000", "large.heic", heifClaiming(heic, 16000, 16000),
         messageStarting(overBudget)},
        {"HEIC cut in half", "cut.heic", heic.left(heic.size() / 2),
         messageStarting("Ошибка HEIF в файле @")},
    };
    for (const auto& c : cases) {
        const QString file = path(c.file);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        // The rows a consumer keeps (at most a screen of 1920 x 1080 twice and a page box),
        // the decoder's own working memory as the decoding rule allows, and the libraries.
        const std::int64_t allowance =
            mrl::decoderMemoryBudget(c.bytes.size()) + 1920 * 1080 * 4 * 2 + (64 << 20);
        for (size_t p = 0; p < std::size(kPaths); ++p) {
            SCOPED_TRACE(std::string(c.name) + ", " + kPaths[p].name);
            std::string expected = c.expected[p];
            if (const size_t at = expected.find('@'); at != std::string::npos)
                expected.replace(at, 1, file.toStdString());
            const mrl::test::ChildOutcome outcome =
                mrl::test::runBoundedChild(readOnPath, {QString::fromLatin1(kPaths[p].name), file},
                                           {allowance, kSecondsAllowed});
            ASSERT_EQ(outcome.endedBySignal, 0)
                << (outcome.endedBySignal == SIGALRM ? "took too long" : "killed");
            EXPECT_EQ(outcome.text.rfind(expected, 0), 0u) << outcome.text;
        }
    }
}

} // namespace
