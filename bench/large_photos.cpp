// The large benchmark photos are generated, never committed; writing one takes a second or
// two, so each process writes them once.
#include "large_photos.h"

#include <stdexcept>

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

} // namespace

const QStringList& largePhotoPair() {
    static const LargePhotos photos;
    return photos.paths;
}

} // namespace mrl::bench
