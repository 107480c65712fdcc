// Icon files: a directory of entries, each a PNG picture, which every system since Windows
// Vista reads, as do the image libraries of Linux desktops.
#include "services/album/IconFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include "platform/AppError.h"
#include "services/album/AlbumSave.h"
#include "services/ini/AtomicFile.h"

namespace mrl {
namespace {

// Icon files store their numbers low byte first; the conversion gives that order on any processor.
// The value 1 becomes the bytes 01 00.
void appendLe16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void appendLe32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

QByteArray pngOf(const QIcon& icon, int size) {
    QImage picture = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // QIcon may return a picture smaller than asked for when it has no larger one, so it is scaled
    // to the size the directory entry will state.
    if (picture.size() != QSize(size, size))
        picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

// The file is a 6-byte header, one 16-byte entry per size, then the PNG data. Entries need each
// picture's length, so all pictures are encoded first.
QByteArray iconFileBytes(const QIcon& icon) {
    QList<QByteArray> pictures;
    for (const int size : kIconFileSizes)
        pictures.append(pngOf(icon, size));
    QByteArray bytes;
    appendLe16(bytes, 0); // reserved
    appendLe16(bytes, 1); // an icon, not a cursor
    appendLe16(bytes, quint16(pictures.size()));
    // Where the first picture starts: with four sizes, 6 + 16 * 4 = 70. If that picture takes 500
    // bytes, the second entry gets offset 570.
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const int size = kIconFileSizes[i];
        bytes.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        bytes.append(char(size >= 256 ? 0 : size));
        bytes.append(char(0)); // no palette
        bytes.append(char(0));
        appendLe16(bytes, 1);  // colour planes
        appendLe16(bytes, 32); // bits per pixel
        appendLe32(bytes, quint32(pictures[i].size()));
        appendLe32(bytes, offset);
        offset += quint32(pictures[i].size());
    }
    // Must follow the order of the entries, or the offsets would point at the wrong pictures.
    for (const QByteArray& picture : pictures)
        bytes += picture;
    return bytes;
}

bool writeIconFileIfMissing(const QString& appDir, const QIcon& icon) {
    const QString path = appDir + kAutorunIcon;
    // exists() follows links and is false for a dangling one, so the link is tested separately and
    // kept too.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return true;
    try {
        replaceFileAtomically(path, iconFileBytes(icon));
    } catch (const AppError&) {
        return false;
    }
    return true;
}

} // namespace mrl
