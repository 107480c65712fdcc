// JPEG files that demand far more work than their size: each decoding entry point gives a
// clear message or a correct picture, within a memory cap and a time bound enforced in a
// child process, while real photos, however progressive, still decode.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QtEndian>

#include "picture_test_files.h"
#include "platform/AppError.h"
#include "services/picture/DecodeBudget.h"
#include "services/picture/JpegDecompressor.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/Thumbnail.h"
#include "support/AlbumFolder.h"
#include "support/BoundedChild.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::JpegKind;

// More than a bounded decoding of these files needs (the decoder's budget for a small file
// is 256 MB), far less than the unbounded one took (over 800 MB).
constexpr std::int64_t kMemoryHeadroomBytes = 448LL << 20;
// The unbounded decoding took minutes; a bounded one takes well under a second, but a loaded
// machine (or a sanitizer build) may stretch that many times over.
constexpr unsigned kSecondsAllowed = 60;

// Runs `work` in a child whose address space may grow by kMemoryHeadroomBytes only
// (except under sanitizers, where only time is bounded) and which is killed after
// kSecondsAllowed; returns what the work said, an AppError's text, or how the child ended.
std::string inBoundedChild(const mrl::test::ChildWork& work, const QStringList& arguments) {
    const mrl::test::ChildOutcome outcome =
        mrl::test::runBoundedChild(work, arguments, {kMemoryHeadroomBytes, kSecondsAllowed});
    if (outcome.endedBySignal != 0)
        return outcome.endedBySignal == SIGALRM
                   ? "took longer than " + std::to_string(kSecondsAllowed) + " s"
                   : "ended by signal " + std::to_string(outcome.endedBySignal);
    return outcome.isMessage ? "message: " + outcome.text : outcome.text;
}

// A small JPEG whose frame header claims width x height; the scan data is the small one's.
QByteArray claiming(JpegKind kind, int width, int height) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray bytes = mrl::test::encodeJpeg(small, kind);
    const char* frameMarker = kind == JpegKind::Progressive420 ? "\xFF\xC2" : "\xFF\xC0";
    // Frame header: marker (2), length (2), precision (1), height (2), width (2).
    const qsizetype frame = bytes.indexOf(QByteArray(frameMarker, 2));
    qToBigEndian<quint16>(static_cast<quint16>(height), bytes.data() + frame + 5);
    qToBigEndian<quint16>(static_cast<quint16>(width), bytes.data() + frame + 7);
    return bytes;
}

// The file with `count` more scans just before its end, each a copy of its first scan's
// header with no data: a few bytes each, yet every one is a pass over the whole picture.
QByteArray withEmptyScans(QByteArray bytes, int count) {
    const qsizetype scan = bytes.indexOf(QByteArray("\xFF\xDA", 2));
    const int length = qFromBigEndian<quint16>(bytes.constData() + scan + 2);
    const QByteArray header = bytes.mid(scan, 2 + length);
    bytes.insert(bytes.size() - 2, header.repeated(count)); // before the end marker
    return bytes;
}

// Markers are never stuffed, so every FF DA is a scan's start.
int scanCount(const QByteArray& bytes) {
    return static_cast<int>(bytes.count(QByteArray("\xFF\xDA", 2)));
}

std::string pictureText(QSize size) {
    return "picture " + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Keeps every eighth row, as a page keeps the rows of a photo shrunk into its box.
class PageRows : public mrl::PictureRowSink {
public:
    bool begin(QSize size) override {
        size_ = size;
        return true;
    }
    bool wantsRow(int y) const override { return y % 8 == 0; }
    void row(int, const std::uint8_t*) override {}
    QSize size() const { return size_; }

private:
    QSize size_;
};

struct EntryPoint {
    const char* name;
    std::string (*decode)(const QString& path);
};

const EntryPoint kEntryPoints[] = {
    {"page rows",
     [](const QString& path) {
         PageRows rows;
         mrl::streamPicture(path, rows);
         return pictureText(rows.size());
     }},
    {"picture to show in a small box",
     [](const QString& path) {
         return pictureText(mrl::loadPictureToShow(path, QSize(200, 150)).image.size());
     }},
    {"thumbnail", [](const QString& path) { return pictureText(mrl::makeThumbnail(path).size()); }},
};

// In the child: the file (second argument) through the entry point named first.
const mrl::test::ChildWork
    decodeThroughEntryPoint("jpeg limits: entry point", [](const QStringList& arguments) {
        for (const EntryPoint& entry : kEntryPoints)
            if (arguments[0] == QLatin1String(entry.name))
                return entry.decode(arguments[1]);
        return std::string("no entry point ") + arguments[0].toStdString();
    });

// In the child: the photo shown in a 600 x 400 box, its size and the colour at its centre.
const mrl::test::ChildWork
    showAndTellCentre("jpeg limits: centre", [](const QStringList& arguments) {
        const QImage shown = mrl::loadPictureToShow(arguments[0], QSize(600, 400)).image;
        const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        return pictureText(shown.size()) + " centre " + std::to_string(qRed(centre) / 8) + "," +
               std::to_string(qGreen(centre) / 8);
    });

struct HostileCase {
    const char* name;
    QByteArray (*make)();
    const char* expected; // the start of the message, or "picture" for a decoded picture
};

const HostileCase kHostileCases[] = {
    {"progressive, 17000 x 17000 in about 600 bytes",
     [] { return claiming(JpegKind::Progressive420, 17000, 17000); }, "message: Изображение"},
    {"progressive, 17000 x 17000 with 1000 empty scans",
     [] { return withEmptyScans(claiming(JpegKind::Progressive420, 17000, 17000), 1000); },
     "message: Изображение"},
    {"progressive, 4000 x 3000 with 1000 empty scans",
     [] { return withEmptyScans(claiming(JpegKind::Progressive420, 4000, 3000), 1000); },
     "message: Ошибка JPEG"},
    {"baseline, 17000 x 17000 in about 600 bytes",
     [] { return claiming(JpegKind::Baseline420, 17000, 17000); }, "picture"},
};

TEST(JpegLimits, HostileFilesGiveAMessageOrAPictureWithinMemoryAndTime) {
    const AlbumFolder album;
    for (const HostileCase& hostile : kHostileCases) {
        const QByteArray bytes = hostile.make();
        const QString path = album.write(QStringLiteral("pic/hostile.jpg"), bytes);
        for (const EntryPoint& entry : kEntryPoints) {
            SCOPED_TRACE(std::string(hostile.name) + ", " + std::to_string(bytes.size()) +
                         " bytes, through " + entry.name);
            const std::string said =
                inBoundedChild(decodeThroughEntryPoint, {QString::fromLatin1(entry.name), path});
            EXPECT_EQ(said.rfind(hostile.expected, 0), 0u) << said;
            if (said.rfind("message:", 0) == 0) {
                EXPECT_NE(said.find(path.toStdString()), std::string::npos) << said;
            }
        }
    }
}

TEST(JpegLimits, MessagesSayWhichLimitTheFileBroke) {
    const AlbumFolder album;
    const QString tooLarge = album.write(QStringLiteral("pic/large.jpg"),
                                         claiming(JpegKind::Progressive420, 17000, 17000));
    const QString tooManyScans =
        album.write(QStringLiteral("pic/scans.jpg"),
                    withEmptyScans(claiming(JpegKind::Progressive420, 400, 300), 1000));
    const auto messageOf = [](const QString& path) {
        try {
            mrl::loadPicture(path);
        } catch (const mrl::AppError& error) {
            return error.text();
        }
        return QString();
    };
    EXPECT_EQ(messageOf(tooLarge),
              QStringLiteral("Изображение %1 слишком большое для своего файла: для его "
                             "распаковки нужно 828 МБ памяти, а файлу размером %2 байт "
                             "разрешено не больше 256 МБ.")
                  .arg(tooLarge)
                  .arg(QFile(tooLarge).size()));
    EXPECT_EQ(messageOf(tooManyScans),
              QStringLiteral("Ошибка JPEG в файле %1: в изображении больше 100 проходов "
                             "(сканов), столько не записывает ни одна программа.")
                  .arg(tooManyScans));
}

TEST(JpegLimits, ScansAreCountedUpToTheLimitAndNoFurther) {
    const AlbumFolder album;
    const QByteArray plain =
        mrl::test::encodeJpeg(mrl::test::detailedPicture(64, 48, 7), JpegKind::Progressive420);
    const int extra = mrl::kMaxJpegScans - scanCount(plain);
    ASSERT_GT(extra, 0);
    const QImage expected = mrl::loadPicture(album.write(QStringLiteral("pic/plain.jpg"), plain));

    const QByteArray atLimit = withEmptyScans(plain, extra);
    ASSERT_EQ(scanCount(atLimit), mrl::kMaxJpegScans);
    EXPECT_EQ(mrl::loadPicture(album.write(QStringLiteral("pic/at.jpg"), atLimit)).size(),
              expected.size());

    const QString overLimit =
        album.write(QStringLiteral("pic/over.jpg"), withEmptyScans(plain, extra + 1));
    EXPECT_THROW(mrl::loadPicture(overLimit), mrl::AppError);
}

// A smooth picture compresses well, so its budget is hardly more than the base: the hardest
// case for a real photo. 4:4:4 needs twice the coefficients of the usual 4:2:0.
TEST(JpegLimits, ARealSizeProgressivePhotoDecodesWithinItsBudget) {
    constexpr int kWidth = 6000, kHeight = 4000;
    QImage photo(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            pixels[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, 128);
    }
    const AlbumFolder album;
    const QByteArray bytes = mrl::test::encodeJpeg(photo, JpegKind::Progressive444);
    photo = QImage();
    const QString path = album.write(QStringLiteral("pic/photo.jpg"), bytes);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::FILE* stream = ::fdopen(::dup(file.handle()), "rb");
    ASSERT_NE(stream, nullptr);
    std::int64_t needed = 0;
    {
        mrl::JpegDecompressor decompressor(path, stream, bytes.size());
        decompressor.readHeader();
        needed = mrl::jpegCoefficientBufferBytes(decompressor.info());
    }
    std::fclose(stream);
    const std::int64_t budget = mrl::decoderMemoryBudget(bytes.size());
    RecordProperty("coefficient_mb", static_cast<int>(needed >> 20));
    RecordProperty("budget_mb", static_cast<int>(budget >> 20));
    EXPECT_EQ(needed, std::int64_t(kWidth) * kHeight * 3 * 2);
    EXPECT_LT(needed, budget);

    const std::string said = inBoundedChild(showAndTellCentre, {path});
    EXPECT_EQ(said, "picture 750x500 centre 15,15") << said;
}

} // namespace
