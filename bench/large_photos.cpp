// The large benchmark photos are generated, never committed; writing one takes a second or
// two, so each process writes them once.
#include "large_photos.h"

#include <stdexcept>

#include <QFile>
#include <QTemporaryDir>

#include "demo_photos.h"

namespace mrl::bench {
namespace {

struct LargePhotos {
    QTemporaryDir folder;
    QStringList paths;

    LargePhotos() {
        if (!folder.isValid())
            throw std::runtime_error("cannot create a temporary folder for the large photos");
        const quint32 seeds[2] = {24001, 24002};
        for (int n = 0; n < 2; ++n) {
            paths.append(folder.filePath(QStringLiteral("large-%1.jpg").arg(n + 1)));
            photogen::writeLargeJpeg(paths.last(), kLargePhotoWidth, kLargePhotoHeight, seeds[n]);
        }
    }
};

// An APP1 marker with a minimal EXIF block: a big-endian TIFF header and one directory
// holding only the Orientation.
QByteArray orientationMarker(int orientation) {
    QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(6, '\0'); // value padding, no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = static_cast<int>(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

struct OrientedPhotos {
    QTemporaryDir folder;
    QStringList paths;

    OrientedPhotos() {
        const int orientations[2] = {6, 8};
        for (int n = 0; n < 2; ++n) {
            QFile plain(largePhotoPair().at(n));
            if (!plain.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read a large photo");
            const QByteArray bytes = plain.readAll();
            paths.append(folder.filePath(QStringLiteral("oriented-%1.jpg").arg(n + 1)));
            QFile oriented(paths.last());
            if (!oriented.open(QIODevice::WriteOnly) ||
                oriented.write(bytes.left(2) + orientationMarker(orientations[n]) + bytes.mid(2)) <
                    0)
                throw std::runtime_error("cannot write an oriented photo");
        }
    }
};

} // namespace

const QStringList& largePhotoPair() {
    static const LargePhotos photos;
    return photos.paths;
}

const QStringList& orientedPhotoPair() {
    static const OrientedPhotos photos;
    return photos.paths;
}

} // namespace mrl::bench
