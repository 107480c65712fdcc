// Windows bitmap files: the file is read as BMP whatever it holds, so a JPEG or PNG file named
// ".bmp" is refused rather than shown.
#include "services/picture/BitmapStream.h"

#include <cstring>

#include "platform/AppError.h"
#include "services/picture/BitmapDecoder.h"
#include "services/picture/PictureFile.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/ReducedPicture.h"
#include "services/picture/WholeImageSink.h"

namespace mrl {
namespace {

// An open bitmap file, read at given offsets so that bottom-up rows come in the order asked.
class BitmapFile : public BitmapSource {
public:
    explicit BitmapFile(const QString& path) : path_(path), opened_(openPictureFile(path)) {}
    BitmapFile(const BitmapFile&) = delete;
    BitmapFile& operator=(const BitmapFile&) = delete;

    std::int64_t size() const override { return opened_.size; }
    bool read(std::int64_t offset, void* to, std::int64_t count) const override {
        return readPictureAt(path_, opened_, offset, to, count);
    }

private:
    QString path_;
    OpenedPictureFile opened_;
};

// Writes the rows into a 32-bit image, keeping its memory when it already fits. A picture
// there is no memory for is an error rather than a piece silently left out.
class Rgb32Sink : public PictureRowSink {
public:
    Rgb32Sink(QImage& image, const QString& path) : image_(image), path_(path) {}
    bool begin(QSize size) override {
        if (size.isEmpty()) {
            image_ = QImage();
            return false;
        }
        if (image_.size() != size || image_.format() != QImage::Format_RGB32)
            image_ = QImage(size, QImage::Format_RGB32);
        if (image_.isNull())
            throw AppError(QStringLiteral("Не хватает памяти для изображения %1 (%2 × %3 "
                                          "пикселей).")
                               .arg(path_)
                               .arg(size.width())
                               .arg(size.height()));
        return true;
    }
    bool wantsRow(int) const override { return true; }
    void row(int y, const std::uint8_t* rgb) override {
        auto* pixels = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < image_.width(); ++x, rgb += 3)
            pixels[x] = qRgb(rgb[0], rgb[1], rgb[2]);
    }

private:
    QImage& image_;
    const QString& path_;
};

} // namespace

void streamBitmap(const QString& path, PictureRowSink& sink) {
    const BitmapFile file(path);
    decodeBitmap(file, path, sink);
}

void readBitmapInto(const QString& path, QImage& image) {
    Rgb32Sink sink(image, path);
    streamBitmap(path, sink);
}

QImage decodeBitmapScaled(const QString& path, QSize atLeast) {
    return decodeReduced(streamBitmap, path, atLeast);
}

ShownPicture decodeBitmapToShow(const QString& path, QSize area) {
    return decodeReducedToShow(streamBitmap, path, area);
}

QImage readBitmapOfSize(const QByteArray& bytes, QSize size) {
    WholeImageSink sink(size);
    try {
        decodeBitmap(BitmapInMemory(bytes), QString(), sink);
    } catch (const AppError&) {
        return QImage();
    }
    return sink.take();
}

} // namespace mrl
