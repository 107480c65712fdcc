#include "services/view/PhotoPreparer.h"

#include <algorithm>
#include <cmath>

#include <QtConcurrent/QtConcurrentRun>

#include "services/view/EnlargedPhoto.h"

namespace mrl {

QSize zoomDecodingArea(QSize fullSize) {
    const qint64 pixels = qint64(fullSize.width()) * fullSize.height();
    if (pixels <= PhotoPreparer::kMostZoomPixels)
        return fullSize;
    const double shrink = std::sqrt(double(PhotoPreparer::kMostZoomPixels) / double(pixels));
    return QSize(std::max(1, int(fullSize.width() * shrink)),
                 std::max(1, int(fullSize.height() * shrink)));
}

PhotoPreparer::PhotoPreparer() {
    // One decoding for the neighbours and one for a zoom can run side by side.
    pool_.setMaxThreadCount(2);
}

PhotoPreparer::~PhotoPreparer() {
    clear();
    pool_.waitForDone();
}

QFuture<PreparedPicture> PhotoPreparer::decodeLater(const QString& path, QSize area, bool forZoom) {
    return QtConcurrent::run(&pool_, [path, area, forZoom]() -> PreparedPicture {
        try {
            ShownPicture picture = loadFullScreenPhoto(path, area);
            // A zoomed photo is drawn part by part at every step: in 32-bit pixels, converted
            // here off the window thread, Qt scales and draws it without converting it first.
            // A fitted one stays as read, so it is drawn exactly as one read on the spot.
            if (forZoom)
                picture.image = std::move(picture.image).convertToFormat(QImage::Format_RGB32);
            return picture;
        } catch (...) {
            return std::nullopt; // read again, and reported, when the person goes to it
        }
    });
}

void PhotoPreparer::prepare(const QStringList& paths, QSize screen) {
    const qsizetype count = std::min<qsizetype>(paths.size(), kMostPhotos);
    const QStringList wanted = paths.mid(0, count);
    std::vector<Prepared> kept;
    for (Prepared& photo : prepared_) {
        if (wanted.contains(photo.path) && photo.screen == screen)
            kept.push_back(std::move(photo));
        else
            photo.decoding.cancel(); // a decoding not yet begun never starts
    }
    for (const QString& path : wanted) {
        const bool have = std::any_of(kept.begin(), kept.end(),
                                      [&](const Prepared& photo) { return photo.path == path; });
        if (!have)
            kept.push_back({path, screen, stampFile(path), decodeLater(path, screen, false)});
    }
    prepared_ = std::move(kept);
}

std::optional<ShownPicture> PhotoPreparer::take(const QString& path, QSize screen) {
    const auto found = std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& p) {
        return p.path == path && p.screen == screen;
    });
    if (found == prepared_.end())
        return std::nullopt;
    Prepared photo = std::move(*found);
    prepared_.erase(found);
    // Under way: the rest of it is quicker than reading the photo again.
    PreparedPicture picture = photo.decoding.result();
    if (!picture || !photo.stamp.sameAs(stampFile(path)))
        return std::nullopt;
    return picture;
}

void PhotoPreparer::clear() {
    for (Prepared& photo : prepared_)
        photo.decoding.cancel();
    prepared_.clear();
}

bool PhotoPreparer::idle() const {
    return std::all_of(prepared_.begin(), prepared_.end(),
                       [](const Prepared& photo) { return photo.decoding.isFinished(); });
}

QFuture<PreparedPicture> PhotoPreparer::decodeForZoom(const QString& path, QSize fullSize) {
    return decodeLater(path, zoomDecodingArea(fullSize), true);
}

} // namespace mrl
