/*
 * Writes EXIF blocks byte by byte and makes pictures to go with them. exifPayload lays the TIFF
 * block out front to back: a directory is written with 0 where an offset is not known yet, and the
 * field is patched once the text or the second directory is appended. withApp1 puts the block into
 * a JPEG, and cameraJpeg does both for a picture. storedByCamera turns an upright picture into its
 * stored form, without using the EXIF writer.
 */
#include "support/ExifBlocks.h"

#include <cstdlib>
#include <vector>

#include <QBuffer>

namespace mrl::test {
namespace {

// A TIFF block built front to back: directories of 12-byte entries, with values longer
// than four bytes placed after them.
class TiffWriter {
public:
    // The header takes 8 bytes, so the first directory's offset is 8. Offsets count from this
    // header, not from the "Exif" prefix put before it later.
    explicit TiffWriter(bool littleEndian) : little_(littleEndian) {
        bytes_ += little_ ? QByteArray("II") : QByteArray("MM");
        put16(42);
        put32(8);
    }
    // The bytes are laid out big-endian and append reverses them for "II": 0x0112 becomes 01 12 or
    // 12 01.
    void put16(quint32 value) {
        const char b[2] = {char(value >> 8), char(value)};
        append(b, 2);
    }
    void put32(quint32 value) {
        const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        append(b, 4);
    }
    qsizetype size() const { return bytes_.size(); }
    // i counts from the lowest byte, which lies first in "II" order and last in "MM". The four
    // bytes must have been written already.
    void patch32(qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + (little_ ? i : 3 - i)] = char(value >> (8 * i));
    }
    QByteArray bytes_;

private:
    void append(const char* b, int n) {
        for (int i = 0; i < n; ++i)
            bytes_ += b[little_ ? n - 1 - i : i];
    }
    bool little_;
};

// writeDirectory takes only the length from text; the characters follow later through writeText.
struct Entry {
    quint16 tag;
    quint16 type; // 3 SHORT, 4 LONG, 2 ASCII
    QByteArray text;
    quint32 number = 0;
};

// Writes a directory at the writer's end; returns where each entry's value field lies.
std::vector<qsizetype> writeDirectory(TiffWriter& tiff, const std::vector<Entry>& entries) {
    std::vector<qsizetype> valueFields;
    tiff.put16(static_cast<quint32>(entries.size()));
    for (const Entry& entry : entries) {
        tiff.put16(entry.tag);
        tiff.put16(entry.type);
        // An ASCII count includes the closing zero: a date of 19 characters counts 20.
        tiff.put32(entry.type == 2 ? static_cast<quint32>(entry.text.size() + 1) : 1);
        // The first entry of the main directory has its value at 18: header 8, entry count 2, tag,
        // type and count 8.
        valueFields.push_back(tiff.size());
        if (entry.type == 3) {
            // A SHORT fills the first half of the four-byte field in either byte order:
            // orientation 6 in "MM" is 00 06 00 00.
            tiff.put16(entry.number);
            tiff.put16(0);
        } else {
            tiff.put32(entry.number);
        }
    }
    tiff.put32(0); // no further directory
    return valueFields;
}

// For texts of four characters or more; with its zero a shorter one would fit the field, where
// TIFF expects the value itself instead of an offset.
void writeText(TiffWriter& tiff, qsizetype valueField, const QByteArray& text) {
    tiff.patch32(valueField, static_cast<quint32>(tiff.size()));
    tiff.bytes_ += text;
    tiff.bytes_ += '\0';
}

} // namespace

QByteArray exifPayload(const ExifFields& fields) {
    TiffWriter tiff(fields.littleEndian);
    // Entries are added in ascending tag order, as TIFF requires of a directory.
    std::vector<Entry> main;
    if (fields.orientation != 0)
        main.push_back({0x0112, 3, {}, static_cast<quint32>(fields.orientation)});
    if (!fields.dateTime.isEmpty())
        main.push_back({0x0132, 2, fields.dateTime});
    if (!fields.dateTimeOriginal.isEmpty())
        main.push_back({0x8769, 4, {}});
    const std::vector<qsizetype> mainValues = writeDirectory(tiff, main);
    for (std::size_t i = 0; i < main.size(); ++i) {
        if (main[i].tag == 0x0132)
            writeText(tiff, mainValues[i], main[i].text);
        if (main[i].tag == 0x8769) {
            // The EXIF directory starts at the present end of the block, so that is the offset its
            // pointer gets.
            tiff.patch32(mainValues[i], static_cast<quint32>(tiff.size()));
            const std::vector<Entry> exif = {{0x9003, 2, fields.dateTimeOriginal}};
            const std::vector<qsizetype> exifValues = writeDirectory(tiff, exif);
            writeText(tiff, exifValues[0], fields.dateTimeOriginal);
        }
    }
    return QByteArray("Exif\0\0", 6) + tiff.bytes_;
}

// The length counts its own two bytes but not the marker: 100 bytes of payload give 102, or 00 66.
// It has 16 bits, so the payload may have at most 65533 bytes.
QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    QByteArray marker("\xFF\xE1", 2);
    marker += char(length >> 8);
    marker += char(length & 0xFF);
    return jpeg.left(2) + marker + payload + jpeg.mid(2);
}

QByteArray cameraJpeg(const QImage& stored, const ExifFields& fields) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 95);
    return withApp1(jpeg, exifPayload(fields));
}

// Example: with orientation 6 an upright picture 2 wide and 3 high is stored 3 wide and 2 high.
// Stored pixel (0, 0) comes from x = 2 - 1 - 0 = 1, y = 0, the upright top right corner.
QImage storedByCamera(const QImage& upright, int orientation) {
    const bool rowsAcross = orientation >= 5; // a stored row runs down an upright column
    const int w = upright.width();
    const int h = upright.height();
    QImage stored(rowsAcross ? QSize(h, w) : QSize(w, h), QImage::Format_RGB32);
    // Where the stored first row and first column lie in the upright picture.
    const bool rowAtTopOrLeft =
        orientation == 1 || orientation == 2 || orientation == 5 || orientation == 8;
    const bool columnAtLeftOrTop =
        orientation == 1 || orientation == 4 || orientation == 5 || orientation == 6;
    for (int r = 0; r < stored.height(); ++r)
        for (int c = 0; c < stored.width(); ++c) {
            int x = 0;
            int y = 0;
            if (rowsAcross) {
                x = rowAtTopOrLeft ? r : w - 1 - r;
                y = columnAtLeftOrTop ? c : h - 1 - c;
            } else {
                y = rowAtTopOrLeft ? r : h - 1 - r;
                x = columnAtLeftOrTop ? c : w - 1 - c;
            }
            stored.setPixel(c, r, upright.pixel(x, y));
        }
    return stored;
}

// The lower half adds 2 to the colour index and the right half 1. With an odd size the middle row
// or column belongs to the lower or right part.
QImage quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           kQuarterColors[(y >= height / 2 ? 2 : 0) + (x >= width / 2)].rgb());
    return image;
}

// Any two quarter colours differ by far more than 40 in some channel, so one cannot pass for
// another.
bool nearColor(const QColor& actual, const QColor& expected) {
    return std::abs(actual.red() - expected.red()) <= 40 &&
           std::abs(actual.green() - expected.green()) <= 40 &&
           std::abs(actual.blue() - expected.blue()) <= 40;
}

} // namespace mrl::test
