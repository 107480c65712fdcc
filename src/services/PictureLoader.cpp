// Choosing the decoder by extension, and whole pictures for those who need one.
#include "services/PictureLoader.h"

#include <cstring>

#include "services/BitmapStream.h"
#include "services/JpegStream.h"
#include "services/SysDocs.h"

namespace mrl {
namespace {

// Collects every row into one RGB888 image.
class ImageSink : public PictureRowSink {
public:
    bool begin(QSize size) override {
        if (size.isEmpty())
            return false;
        image_ = QImage(size, QImage::Format_RGB888);
        return true;
    }
    bool wantsRow(int) const override { return true; }
    void row(int y, const std::uint8_t* rgb) override {
        std::memcpy(image_.scanLine(y), rgb, static_cast<size_t>(image_.width()) * 3);
    }
    QImage take() { return std::move(image_); }

private:
    QImage image_;
};

} // namespace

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
    ImageSink sink;
    streamPicture(path, sink);
    return sink.take();
}

ShownPicture loadPictureToShow(const QString& path, QSize area) {
    return IsJpegFile(path) ? decodeJpegToShow(path, area) : decodeBitmapToShow(path, area);
}

} // namespace mrl
