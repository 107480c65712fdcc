// Pictures of any kind shrunk while they are read, for the thumbnails, the previews and the
// full-screen view, which never show more pixels than their place has.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace mrl {

class PictureRowSink;
struct ShownPicture;
using PictureStreamer = void (*)(const QString& path, PictureRowSink& sink);

// The picture at `path`, read by `stream`, shrunk by whole factors to no less than `atLeast`
// in either direction (full size for an invalid `atLeast`), upright, in sRGB, as
// QImage::Format_RGB888; a null image for a 0-byte file. Throws as `stream` does.
QImage decodeReduced(PictureStreamer stream, const QString& path, QSize atLeast);

// The picture as loadPictureToShow describes it: shrunk while it is read to no less than its
// size fitted into `area`. Throws as `stream` does.
ShownPicture decodeReducedToShow(PictureStreamer stream, const QString& path, QSize area);

} // namespace mrl
