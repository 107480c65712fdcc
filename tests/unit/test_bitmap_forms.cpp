// Every bitmap form Windows reads, made by an independent tool (ImageMagick) or rewritten from
// its files, decoded by our reader and compared with what the tool itself reads from the same
// file; run-length data that skips pixels or ends early, and header forms that are refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>

#include "picture_test_files.h"
#include "platform/AppError.h"
#include "services/picture/PictureLoader.h"
#include "support/AlbumFolder.h"
#include "support/BitmapBytes.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::bitmapHeaders;
using mrl::test::put16;
using mrl::test::put32;
using mrl::test::u16;
using mrl::test::u32;

// Runs ImageMagick's convert; its standard output, or a failed test.
QByteArray convert(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("convert"), arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

// The pixels ImageMagick reads from a bitmap file, as 8-bit R G B rows top to bottom.
QByteArray pixelsTheToolReads(const QString& path) {
    return convert({QStringLiteral("BMP:") + path, QStringLiteral("-depth"), QStringLiteral("8"),
                    QStringLiteral("rgb:-")});
}

QByteArray pixelsWeRead(const QString& path) {
    const QImage image = mrl::loadPicture(path);
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    return rows;
}

int largestDifference(const QByteArray& a, const QByteArray& b) {
    int largest = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(quint8(a[i])) - int(quint8(b[i]))));
    return largest;
}

// The same picture with its information header resized to `headerBytes` (cut, or padded with
// zeros); a 40-byte header of bit fields gets the three masks after it, as Windows expects.
QByteArray withInfoHeaderOf(const QByteArray& file, quint32 headerBytes) {
    const quint32 oldBytes = u32(file, 14);
    const bool bitFields = u32(file, 30) == 3;
    QByteArray header = file.mid(14, std::min(oldBytes, headerBytes));
    header.resize(headerBytes, '\0');
    put32(header, 0, headerBytes);
    if (headerBytes == 40 && bitFields)
        header += file.mid(14 + 40, 12);
    QByteArray result = file.left(14) + header + file.mid(14 + oldBytes);
    put32(result, 10, u32(file, 10) - (14 + oldBytes) + 14 + quint32(header.size()));
    put32(result, 2, quint32(result.size()));
    return result;
}

// The same uncompressed picture stored top-down: rows reversed, height negative.
QByteArray storedTopDown(const QByteArray& file) {
    const qint32 width = qint32(u32(file, 18));
    const qint32 height = qint32(u32(file, 22));
    const int rowBytes = (width * u16(file, 28) + 31) / 32 * 4;
    const int dataOffset = int(u32(file, 10));
    QByteArray result = file.left(dataOffset);
    for (int row = height - 1; row >= 0; --row)
        result += file.mid(dataOffset + row * rowBytes, rowBytes);
    put32(result, 22, quint32(-height));
    return result;
}

// A 4-bit run-length bitmap written by hand (ImageMagick writes none): each row starts with
// six pixels given as they are, then runs of equal pixels, then an end of row.
QByteArray rle4Bitmap(int width, int height) {
    const auto index = [](int x, int y) { return (x / 3 + y / 2) % 16; };
    QByteArray codes;
    for (int y = height - 1; y >= 0; --y) { // bottom-up
        codes += char(0);
        codes += char(6);
        for (int x = 0; x < 6; x += 2)
            codes += char(index(x, y) << 4 | index(x + 1, y));
        codes += char(0); // pad to a whole word
        for (int x = 6; x < width;) {
            int run = 1;
            while (x + run < width && index(x + run, y) == index(x, y))
                ++run;
            codes += char(run);
            codes += char(index(x, y) << 4 | index(x, y));
            x += run;
        }
        codes += QByteArray("\0\0", 2);
    }
    codes += QByteArray("\0\1", 2);
    QByteArray file = bitmapHeaders(width, height, 4, 2);
    for (int i = 0; i < 16; ++i) {
        const char entry[4] = {char(i * 16), char(255 - i * 15), char(i * 8), 0};
        file.append(entry, 4);
    }
    put32(file, 10, quint32(file.size()));
    file += codes;
    put32(file, 2, quint32(file.size()));
    return file;
}

TEST(BitmapForms, EveryFormWindowsReadsDrawsAsTheToolReadsIt) {
    AlbumFolder folder;
    const QString source = folder.file(QStringLiteral("source.png"));
    ASSERT_TRUE(mrl::test::detailedPicture(37, 23, 5).save(source));
    const auto made = [&](const QStringList& options, const QString& format) {
        const QString path = folder.file(QStringLiteral("made.bmp"));
        convert(QStringList{source} + options + QStringList{format + path});
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QString v3 = QStringLiteral("BMP3:");
    const QString v5 = QStringLiteral("BMP:");
    const QString core = QStringLiteral("BMP2:");
    const QStringList trueColour{QStringLiteral("-type"), QStringLiteral("TrueColor")};
    const QStringList palette{QStringLiteral("-type"), QStringLiteral("Palette"),
                              QStringLiteral("-compress"), QStringLiteral("None")};
    const QStringList sixteen{QStringLiteral("-colors"), QStringLiteral("16"),
                              QStringLiteral("-type"), QStringLiteral("Palette")};
    const QStringList bilevel{QStringLiteral("-type"), QStringLiteral("Bilevel")};
    const QStringList rle8{QStringLiteral("-type"), QStringLiteral("Palette"),
                           QStringLiteral("-compress"), QStringLiteral("RLE")};
    const QStringList rgb565{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB565")};
    const QStringList rgb555{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB555")};
    const QStringList alpha{QStringLiteral("-alpha"), QStringLiteral("set")};

    const QByteArray info24 = made(trueColour, v3);
    const QByteArray info8 = made(palette, v3);
    const QByteArray fields565 = made(rgb565, v5);
    const QByteArray fields32 = made(alpha, v5);
    const struct {
        const char* name;
        QByteArray file;
        quint32 headerBytes;
        int bits;
        quint32 compression; // of the information header; the oldest form has none
        int tolerance;       // 16-bit channels are scaled up from 5 or 6 bits
    } cases[] = {
        {"info 24-bit", info24, 40, 24, 0, 0},
        {"info 8-bit", info8, 40, 8, 0, 0},
        {"info 4-bit", made(sixteen, v3), 40, 4, 0, 0},
        {"info 1-bit", made(bilevel, v3), 40, 1, 0, 0},
        {"RLE8", made(rle8, v3), 40, 8, 1, 0},
        {"RLE4", rle4Bitmap(37, 23), 40, 4, 2, 0},
        {"16-bit 5-6-5 fields, V5 header", fields565, 124, 16, 3, 1},
        {"16-bit 5-5-5 fields, V5 header", made(rgb555, v5), 124, 16, 3, 1},
        {"16-bit fields after a 40-byte header", withInfoHeaderOf(fields565, 40), 40, 16, 3, 1},
        {"32-bit fields, V5 header", fields32, 124, 32, 3, 0},
        {"32-bit fields, V4 header", withInfoHeaderOf(fields32, 108), 108, 32, 3, 0},
        {"32-bit fields, V3 header", withInfoHeaderOf(fields32, 56), 56, 32, 3, 0},
        {"32-bit fields, V2 header", withInfoHeaderOf(fields32, 52), 52, 32, 3, 0},
        {"32-bit fields after a 40-byte header", withInfoHeaderOf(fields32, 40), 40, 32, 3, 0},
        {"top-down 24-bit", storedTopDown(info24), 40, 24, 0, 0},
        {"top-down 8-bit", storedTopDown(info8), 40, 8, 0, 0},
        {"top-down 32-bit fields", storedTopDown(fields32), 124, 32, 3, 0},
        {"core 24-bit", made(trueColour, core), 12, 24, 0, 0},
        {"core 8-bit", made(palette, core), 12, 8, 0, 0},
        {"core 4-bit", made(sixteen, core), 12, 4, 0, 0},
        {"core 1-bit", made(bilevel, core), 12, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is of the form the case names.
        ASSERT_EQ(u32(c.file, 14), c.headerBytes);
        ASSERT_EQ(u16(c.file, c.headerBytes == 12 ? 24 : 28), c.bits);
        if (c.headerBytes != 12) {
            ASSERT_EQ(u32(c.file, 30), c.compression);
        }
        const QString path = folder.write(QStringLiteral("form.bmp"), c.file);
        const QByteArray expected = pixelsTheToolReads(path);
        ASSERT_EQ(expected.size(), 37 * 23 * 3);
        EXPECT_EQ(mrl::loadPicture(path).size(), QSize(37, 23));
        const QByteArray ours = pixelsWeRead(path);
        ASSERT_EQ(ours.size(), expected.size());
        EXPECT_LE(largestDifference(ours, expected), c.tolerance);
        // Every consumer reads the same: a thumbnail-sized and a full-size reduction.
        EXPECT_EQ(mrl::loadPictureToShow(path, QSize()).image, mrl::loadPicture(path));
    }
}

// Pixels run-length data leaves out are black: those a move skips, those after an early end
// of the picture or of the data, and runs beyond the right edge are cut there.
TEST(BitmapForms, RunLengthGapsAreBlack) {
    AlbumFolder folder;
    const auto rle8 = [](const QByteArray& codes) {
        QByteArray file = bitmapHeaders(4, 3, 8, 1, 2);
        file += QByteArray("\x10\x20\x30\x00\xF0\xE0\xD0\x00", 8); // 0: (48,32,16) 1: (208,224,240)
        put32(file, 10, quint32(file.size()));
        return file + codes;
    };
    const QByteArray c0("\x30\x20\x10", 3);
    const QByteArray c1("\xD0\xE0\xF0", 3);
    const QByteArray k("\0\0\0", 3);
    const struct {
        const char* name;
        QByteArray codes;
        QByteArray rowsTopDown;
    } cases[] = {
        {"whole", QByteArray("\x04\x01\0\0\x04\x00\0\0\x02\x01\x02\x00\0\1", 14),
         c1 + c1 + c0 + c0 + c0 + c0 + c0 + c0 + c1 + c1 + c1 + c1},
        {"move right and up", QByteArray("\x01\x01\0\x02\x02\x01\x01\x00\0\1", 10),
         k + k + k + k + k + k + k + c0 + c1 + k + k + k},
        {"end of picture early", QByteArray("\x04\x01\0\1", 4),
         k + k + k + k + k + k + k + k + c1 + c1 + c1 + c1},
        {"data cut short", QByteArray("\x04\x01\0\0\x02", 5),
         k + k + k + k + k + k + k + k + c1 + c1 + c1 + c1},
        {"run past the edge", QByteArray("\x09\x01\0\0\x03\x00\0\1", 8),
         k + k + k + k + c0 + c0 + c0 + k + c1 + c1 + c1 + c1},
        {"colours as they are, cut short", QByteArray("\0\x04\x01\x00", 4),
         k + k + k + k + k + k + k + k + c1 + c0 + k + k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QStringLiteral("gaps.bmp"), rle8(c.codes));
        EXPECT_EQ(pixelsWeRead(path).toHex(' '), c.rowsTopDown.toHex(' '));
    }
}

// Header forms and fields no Windows bitmap has are refused, whatever the bytes after them.
TEST(BitmapForms, RefusesWhatWindowsRefuses) {
    AlbumFolder folder;
    const QImage picture = mrl::test::detailedPicture(16, 8, 2);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    const auto changed = [&](int at, quint32 value, int size = 4) {
        QByteArray copy = bytes;
        if (size == 4)
            put32(copy, at, value);
        else
            put16(copy, at, quint16(value));
        return copy;
    };
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"header of 13 bytes", changed(14, 13)},
        {"header of 64 bytes (OS/2 2)", changed(14, 64)},
        {"header of 0 bytes", changed(14, 0)},
        {"two planes", changed(26, 2, 2)},
        {"0 bits", changed(28, 0, 2)},
        {"RLE8 code on 24 bits", changed(30, 1)},
        {"bit fields on 24 bits", changed(30, 3)},
        {"JPEG inside", changed(30, 4)},
        {"width 0", changed(18, 0)},
        {"negative width", changed(18, quint32(-16))},
        {"height 0", changed(22, 0)},
        {"pixels before the header ends", changed(10, 20)},
        {"pixels beyond the end", changed(10, 1u << 30)},
        {"rows cut short", bytes.left(bytes.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QStringLiteral("refused.bmp"), c.file);
        try {
            mrl::loadPicture(path);
            ADD_FAILURE() << "accepted";
        } catch (const mrl::AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Bitmap image is not valid\n") + path);
        }
    }
}

} // namespace
