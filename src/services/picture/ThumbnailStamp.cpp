// The stamp is a trailer after the bitmap: the name's bytes, then four little-endian 64-bit
// numbers (name length, size, seconds, nanoseconds) and a fixed mark that ends the file.
#include "services/picture/ThumbnailStamp.h"

#include <QFile>
#include <QtEndian>

#include "platform/FileStatus.h"

namespace mrl {
namespace {

// "mrlStmp1" marked thumbnails made before photos were turned upright by their EXIF
// orientation: they do not count as stamped, so they are made again.
constexpr char kStampMark[] = "mrlStmp2";
constexpr qsizetype kMarkBytes = sizeof(kStampMark) - 1;
constexpr qsizetype kNumbersBytes = 4 * 8;
constexpr qsizetype kMaxNameBytes = 4096;

void appendNumber(QByteArray& bytes, qint64 value) {
    char field[8];
    qToLittleEndian<qint64>(value, field);
    bytes.append(field, 8);
}

qint64 numberAt(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<qint64>(bytes.constData() + offset);
}

// A name that stays in its folder; anything else in a stamp is not one we wrote.
bool isPlainFileName(const QByteArray& name) {
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

} // namespace

PhotoStamp stampOfPhoto(const QString& photoPath) {
    const QByteArray native = QFile::encodeName(photoPath);
    PhotoStamp stamp;
    stamp.name = native.mid(native.lastIndexOf('/') + 1);
    FileStatus status;
    if (statusAt(photoPath, status) == 0 && status.kind == FileKind::Regular) {
        stamp.size = status.size;
        stamp.seconds = status.modifiedSeconds;
        stamp.nanoseconds = status.modifiedNanoseconds;
    }
    return stamp;
}

QByteArray withStamp(const QByteArray& bitmap, const PhotoStamp& stamp) {
    QByteArray bytes = bitmap + stamp.name;
    appendNumber(bytes, stamp.name.size());
    appendNumber(bytes, stamp.size);
    appendNumber(bytes, stamp.seconds);
    appendNumber(bytes, stamp.nanoseconds);
    return bytes + QByteArray(kStampMark, kMarkBytes);
}

std::optional<PhotoStamp> readStamp(const QByteArray& file) {
    const qsizetype numbers = file.size() - kMarkBytes - kNumbersBytes;
    if (numbers < 0 || !file.endsWith(QByteArray(kStampMark, kMarkBytes)))
        return std::nullopt;
    const qint64 nameBytes = numberAt(file, numbers);
    if (nameBytes <= 0 || nameBytes > kMaxNameBytes || nameBytes > numbers)
        return std::nullopt;
    PhotoStamp stamp;
    stamp.name = file.mid(numbers - nameBytes, nameBytes);
    stamp.size = numberAt(file, numbers + 8);
    stamp.seconds = numberAt(file, numbers + 16);
    stamp.nanoseconds = numberAt(file, numbers + 24);
    if (!isPlainFileName(stamp.name))
        return std::nullopt;
    return stamp;
}

bool isFreshFor(const std::optional<PhotoStamp>& stamp, const QString& photoPath) {
    if (!stamp || stamp->size < 0)
        return false;
    const qsizetype slash = photoPath.lastIndexOf(QLatin1Char('/'));
    const QString source = photoPath.left(slash + 1) + QFile::decodeName(stamp->name);
    return stampOfPhoto(source) == *stamp;
}

} // namespace mrl
