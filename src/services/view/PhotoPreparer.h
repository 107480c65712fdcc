// The full-screen view's photos decoded in the background: the neighbours of the photo shown,
// at screen size, before the person goes to them, and the shown photo at full resolution when
// it is zoomed past what the screen-size decoding holds. Work runs on a pool of this object's
// own; a prepared photo is handed out only while its file is unchanged, and a photo that fails
// here says nothing: the view reads it again when the person goes to it, and so shows the error
// at that moment.
#pragma once

#include <optional>
#include <vector>

#include <QFuture>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include "platform/FileStamp.h"
#include "services/picture/PictureLoader.h"

namespace mrl {

// A background decoding's outcome: the picture, or empty when it failed.
using PreparedPicture = std::optional<ShownPicture>;

class PhotoPreparer {
public:
    PhotoPreparer();
    // Waits for the decodings under way; the queued ones are dropped.
    ~PhotoPreparer();
    PhotoPreparer(const PhotoPreparer&) = delete;
    PhotoPreparer& operator=(const PhotoPreparer&) = delete;

    // The most photos kept prepared: the next and the previous one.
    static constexpr std::size_t kMostPhotos = 2;
    // A zoomed photo is decoded at most this large; larger ones are zoomed from a reduced
    // decoding, so one photo never takes more than about 300 MB.
    static constexpr qint64 kMostZoomPixels = 100'000'000;

    // Decodes these photos for a screen of `screen` device pixels, in this order (past
    // kMostPhotos ignored). A photo already prepared or under way for the same screen is kept;
    // all others are dropped.
    void prepare(const QStringList& paths, QSize screen);
    // The photo prepared for `path` and `screen` when its file is unchanged since; waits while
    // it is being decoded. Empty when it is not prepared, failed or is out of date.
    std::optional<ShownPicture> take(const QString& path, QSize screen);
    // Drops every prepared photo; decodings under way are dropped when they end.
    void clear();
    // True when nothing is waiting or being decoded for prepare().
    bool idle() const;

    // Decodes the photo at full resolution (within kMostZoomPixels) in the background; the
    // future's result is empty when it failed.
    QFuture<PreparedPicture> decodeForZoom(const QString& path, QSize fullSize);

private:
    struct Prepared {
        QString path;
        QSize screen;
        FileStamp stamp; // taken before the file was read
        QFuture<PreparedPicture> decoding;
    };
    QFuture<PreparedPicture> decodeLater(const QString& path, QSize area, bool forZoom);

    std::vector<Prepared> prepared_;
    QThreadPool pool_;
};

// The area a photo of `fullSize` is decoded at for zooming: the full size, or for a photo of
// more than PhotoPreparer::kMostZoomPixels pixels that size reduced to them.
QSize zoomDecodingArea(QSize fullSize);

} // namespace mrl
