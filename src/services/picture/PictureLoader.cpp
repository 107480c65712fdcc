// Choosing the decoder by extension, and whole pictures for those who need one.
#include "services/picture/PictureLoader.h"

#include "services/picture/BitmapStream.h"
#include "services/picture/JpegStream.h"
#include "services/sysdocs/SysDocs.h"
#include "services/picture/WholeImageSink.h"

namespace mrl {
namespace {} // namespace

bool IsJpegFile(const QString& path) {
    // The extension belongs to the file name: a dot in a folder name does not count.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = SysDocs::LowerCaseRu(fileName.mid(dot));
    return extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg");
}

void streamPicture(const QString& path, PictureRowSink& sink) {
    if (IsJpegFile(path))
        streamJpeg(path, sink);
    else
        streamBitmap(path, sink);
}

QImage loadPicture(const QString& path) {
    WholeImageSink sink;
    streamPicture(path, sink);
    return sink.take();
}

ShownPicture loadPictureToShow(const QString& path, QSize area) {
    return IsJpegFile(path) ? decodeJpegToShow(path, area) : decodeBitmapToShow(path, area);
}

} // namespace mrl
