// Choosing the decoder by extension, and whole pictures for those who need one.
#include "services/picture/PictureLoader.h"

#include "services/picture/BitmapStream.h"
#include "services/picture/HeifStream.h"
#include "services/picture/JpegStream.h"
#include "services/picture/PictureKind.h"
#include "services/picture/PngStream.h"
#include "services/picture/ReducedPicture.h"
#include "services/picture/WebpStream.h"
#include "services/picture/WholeImageSink.h"

namespace mrl {

bool IsJpegFile(const QString& path) {
    return pictureKindOf(path) == PictureKind::Jpeg;
}

PictureStreamer pictureStreamerOf(const QString& path) {
    switch (pictureKindOf(path)) {
    case PictureKind::Jpeg:
        return streamJpeg;
    case PictureKind::Png:
        return streamPng;
    case PictureKind::Webp:
        return streamWebp;
    case PictureKind::Heif:
        return streamHeif;
    case PictureKind::Bitmap:
        break;
    }
    return streamBitmap;
}

void streamPicture(const QString& path, PictureRowSink& sink) {
    pictureStreamerOf(path)(path, sink);
}

QImage loadPicture(const QString& path) {
    WholeImageSink sink;
    streamPicture(path, sink);
    return sink.take();
}

ShownPicture loadPictureToShow(const QString& path, QSize area) {
    // Only libjpeg decodes at a reduced size; every other kind is shrunk as its rows arrive.
    return IsJpegFile(path) ? decodeJpegToShow(path, area)
                            : decodeReducedToShow(pictureStreamerOf(path), path, area);
}

} // namespace mrl
