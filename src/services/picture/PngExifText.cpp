/*
 * Brings both PNG forms of EXIF to one shape: the text form is decoded to bytes, then gets its
 * header the way the chunk form does.
 */
#include "services/picture/PngExifText.h"

#include <QList>

namespace mrl {
namespace {

// The explicit 6 keeps the two zero bytes, at which a plain C string would end.
const QByteArray kExifHeader("Exif\0\0", 6);

// No EXIF block is larger than a JPEG marker can hold.
constexpr qsizetype kMaxExifBytes = 0xFFFF;

} // namespace

QByteArray exifBlockFromTiff(const QByteArray& tiff) {
    if (tiff.isEmpty() || tiff.startsWith(kExifHeader))
        return tiff;
    return kExifHeader + tiff;
}

QByteArray exifBlockFromRawProfile(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() < 2)
        return {};
    bool isNumber = false;
    const qsizetype length = lines[1].trimmed().toLongLong(&isNumber);
    if (!isNumber || length <= 0 || length > kMaxExifBytes)
        return {};
    QByteArray hex;
    for (qsizetype i = 2; i < lines.size(); ++i)
        hex += lines[i].trimmed();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hexadecimal, so a damaged digit shows up as a wrong
    // byte count.
    if (bytes.size() != length)
        return {};
    return exifBlockFromTiff(bytes);
}

} // namespace mrl
