// The full-screen view's photos decoded in the background: the neighbours of the photo shown,
// read for the screen and already scaled to their fitted place, before the person goes to
// them; and the shown photo in full when it is zoomed past what the screen-size reading holds.
// Work runs on the program's background pool; a prepared photo is handed out only while its file
// is unchanged, and a photo that fails here says nothing: the view reads it again when the
// person goes to it, and so shows the error at that moment. Window thread only; the work it
// starts shares nothing with it but the values it was given.
#pragma once

#include <optional>
#include <vector>

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/FileStamp.h"
#include "services/picture/PictureLoader.h"
#include "services/view/ZoomDecoding.h"
#include "services/work/BackgroundWork.h"

namespace mrl {

// Where and how large the view shows a photo: the size of the screen in device pixels (what
// a photo is read for), the view's own size in logical pixels and its device pixel ratio.
struct PhotoScreen {
    QSize devicePixels;
    QSize view;
    double ratio = 1.0;
    bool operator==(const PhotoScreen&) const = default;
};

// A neighbour ready to show: the photo as loadFullScreenPhoto reads it for the screen, and
// that photo smoothly scaled to its fitted place in device pixels.
struct PreparedPhoto {
    ShownPicture picture;
    QImage fitted;
};

// A background decoding's outcome, empty when it failed.
template <typename Picture> using Decoded = std::optional<Picture>;

class PhotoPreparer {
public:
    PhotoPreparer();
    // Waits for the decodings under way, dropped ones included, so that none outlives its
    // owner (at the program's end, a decoding still scaling a photo would run on while the
    // application goes away); the queued ones are dropped.
    ~PhotoPreparer();
    PhotoPreparer(const PhotoPreparer&) = delete;
    PhotoPreparer& operator=(const PhotoPreparer&) = delete;

    // The most photos kept prepared: the next and the previous one.
    static constexpr std::size_t kMostPhotos = 2;

    // Prepares these photos for `screen`, in this order (past kMostPhotos ignored). A photo
    // already prepared or under way for the same screen is kept; all others are dropped.
    void prepare(const QStringList& paths, const PhotoScreen& screen);
    // The photo prepared for `path` and `screen` when its file is unchanged since; waits while
    // it is being decoded. Empty when it is not prepared, failed or is out of date.
    std::optional<PreparedPhoto> take(const QString& path, const PhotoScreen& screen);
    // Drops every prepared photo; decodings under way are dropped when they end.
    void clear();
    // True when nothing is waiting or being decoded for prepare().
    bool idle() const;

    // The photo decoded for zooming (see decodeForZoom) in the background.
    QFuture<Decoded<ZoomPicture>> decodeForZoom(const QString& path, QSize fullSize,
                                                int smallestWidth);

private:
    struct Prepared {
        QString path;
        PhotoScreen screen;
        FileStamp stamp; // taken before the file was read
        QFuture<Decoded<PreparedPhoto>> decoding;
    };

    WorkGroup work_; // every decoding this preparer started, the dropped ones too
    std::vector<Prepared> prepared_;
};

// What the fitted view draws for `picture` on `screen`: the photo smoothly scaled to the
// device pixels of its fitted place.
QImage fittedPhoto(const ShownPicture& picture, const PhotoScreen& screen);

} // namespace mrl
