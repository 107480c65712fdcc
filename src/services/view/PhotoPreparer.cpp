/*
 * Decodes photos ahead of need and gives each prepared result out at most once. prepare() matches
 * prepared_ to the wanted paths, take() removes an entry and waits for its future, and clear()
 * forgets them all. The tasks work on captured copies and never touch prepared_, which is why it
 * has no lock. Their exceptions turn into empty results, and work_ keeps hold of running tasks
 * whose entries are gone.
 */
#include "services/view/PhotoPreparer.h"

#include <algorithm>

#include "services/view/EnlargedPhoto.h"
#include "services/view/FullScreenFit.h"
#include "services/work/BackgroundWork.h"

namespace mrl {

QImage fittedPhoto(const ShownPicture& picture, const PhotoScreen& screen) {
    // The place comes from fullSize because the image itself may have been decoded smaller than
    // the photo.
    const QRect place = fullScreenPhotoRect(picture.fullSize, screen.view);
    if (place.isEmpty() || picture.image.isNull())
        return {};
    const QSize device = (QSizeF(place.size()) * screen.ratio).toSize();
    // The place already has the photo's proportions, apart from truncation, so the image must fill
    // it exactly. A place of 800 x 600 at ratio 1.5 gives 1200 x 900 pixels, which the ratio set
    // below makes Qt draw as 800 x 600.
    QImage fitted = picture.image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(screen.ratio);
    return fitted;
}

PhotoPreparer::PhotoPreparer() = default;

PhotoPreparer::~PhotoPreparer() {
    for (Prepared& photo : prepared_)
        photo.decoding.cancel(); // a decoding not yet begun never starts
    // This also waits for zoom decodings, which have no entry in prepared_ and so were not
    // cancelled above.
    work_.waitForDone();
}

void PhotoPreparer::prepare(const QStringList& paths, const PhotoScreen& screen) {
    const QStringList wanted = paths.mid(0, qsizetype(kMostPhotos));
    std::vector<Prepared> kept;
    for (Prepared& photo : prepared_) {
        // A kept entry keeps its first stamp, so take() still notices a file changed since then.
        if (wanted.contains(photo.path) && photo.screen == screen)
            kept.push_back(std::move(photo));
        else
            photo.decoding.cancel(); // a decoding not yet begun never starts
    }
    for (const QString& path : wanted) {
        // Looking in kept, which grows in this loop, also means that a path listed twice is
        // decoded once.
        const bool have = std::any_of(kept.begin(), kept.end(),
                                      [&](const Prepared& photo) { return photo.path == path; });
        if (have)
            continue;
        // The stamp must precede the reading: taken afterwards, it could match a file that was
        // replaced while its old content was being decoded.
        const FileStamp stamp = stampFile(path);
        kept.push_back({path, screen, stamp, work_.run([path, screen]() -> Decoded<PreparedPhoto> {
                            try {
                                PreparedPhoto photo;
                                photo.picture = loadFullScreenPhoto(path, screen.devicePixels);
                                photo.fitted = fittedPhoto(photo.picture, screen);
                                return photo;
                            } catch (...) {
                                return std::nullopt; // reported when the person goes to it
                            }
                        })});
    }
    prepared_ = std::move(kept);
}

std::optional<PreparedPhoto> PhotoPreparer::take(const QString& path, const PhotoScreen& screen) {
    const auto found = std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& p) {
        return p.path == path && p.screen == screen;
    });
    if (found == prepared_.end())
        return std::nullopt;
    Prepared photo = std::move(*found);
    // The entry goes before its outcome is known, so a second take() of the same photo finds
    // nothing, even after a failure.
    prepared_.erase(found);
    // Under way: the rest of it is quicker than reading the photo again.
    Decoded<PreparedPhoto> decoded = photo.decoding.result();
    // The file is stamped again only after the wait, so a change made during the decoding is
    // caught as well.
    if (!decoded || !photo.stamp.sameAs(stampFile(path)))
        return std::nullopt;
    return decoded;
}

void PhotoPreparer::clear() {
    for (Prepared& photo : prepared_)
        photo.decoding.cancel();
    prepared_.clear();
}

// An empty list counts as idle, and zoom decodings are not considered.
bool PhotoPreparer::idle() const {
    return std::all_of(prepared_.begin(), prepared_.end(),
                       [](const Prepared& photo) { return photo.decoding.isFinished(); });
}

QFuture<Decoded<ZoomPicture>> PhotoPreparer::decodeForZoom(const QString& path, QSize fullSize,
                                                           int smallestWidth) {
    return work_.run([path, fullSize, smallestWidth]() -> Decoded<ZoomPicture> {
        try {
            // Without the qualifier the name would resolve to this member function instead of the
            // free one.
            ZoomPicture zoom = mrl::decodeForZoom(path, fullSize, smallestWidth);
            if (zoom.levels.empty())
                return std::nullopt;
            return zoom;
        } catch (...) {
            return std::nullopt; // the zoom goes on from the photo read for the screen
        }
    });
}

} // namespace mrl
