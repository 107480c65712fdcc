/*
 * Builds the chain of images that zooming draws from. A photo within the pixel limit is streamed
 * row by row into one upright 32-bit image; a larger one is read through the full-screen loader at
 * a reduced area. Either result becomes the first level, and halved() makes each next one until
 * the width would fall below the caller's minimum.
 */
#include "services/view/ZoomDecoding.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "services/picture/ExifOrientation.h"
#include "services/picture/UprightRows.h"
#include "services/view/EnlargedPhoto.h"

namespace mrl {
namespace {

// Puts each row where it shows in the upright photo, in 32-bit pixels.
class UprightRgb32Sink : public PictureRowSink {
public:
    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    bool begin(QSize stored) override {
        // The orientation has to be set before this call, because it decides the size of the image
        // and where its rows go.
        const QSize upright = uprightSize(stored, orientation_);
        if (upright.isEmpty())
            return false;
        image_ = QImage(upright, QImage::Format_RGB32);
        if (image_.isNull())
            return false; // no memory for it: the zoom goes on from the reduced photo
        std::vector<int> columns(upright.width());
        std::vector<int> rows(upright.height());
        // Each index maps to itself, so the photo is placed whole and unscaled.
        std::iota(columns.begin(), columns.end(), 0);
        std::iota(rows.begin(), rows.end(), 0);
        rows_ = UprightRows(stored, orientation_, QPoint(0, 0), columns, rows);
        return true;
    }
    bool wantsRow(int) const override { return true; }
    void row(int y, const std::uint8_t* rgb) override { rows_.deliver(y, rgb, image_); }
    QImage take() { return std::move(image_); }

private:
    Orientation orientation_ = Orientation::Upright;
    UprightRows rows_;
    QImage image_;
};

} // namespace

QSize zoomDecodingArea(QSize fullSize) {
    // Widened before multiplying, as the product of two int sides can overflow an int.
    const qint64 pixels = qint64(fullSize.width()) * fullSize.height();
    if (pixels <= kMostZoomPixels)
        return fullSize;
    // The root splits the reduction over both sides: 10000 x 8000 is 80 million pixels, the factor
    // is about 0.79, and the result is 7905 x 6324, just under the limit.
    const double shrink = std::sqrt(double(kMostZoomPixels) / double(pixels));
    return QSize(std::max(1, int(fullSize.width() * shrink)),
                 std::max(1, int(fullSize.height() * shrink)));
}

QImage halved(const QImage& image) {
    QImage half(image.width() / 2, image.height() / 2, QImage::Format_RGB32);
    // An image one pixel wide or high halves to nothing, and the null result ends the loop in
    // decodeForZoom().
    if (half.isNull())
        return half;
    for (int y = 0; y < half.height(); ++y) {
        const auto* top = reinterpret_cast<const quint32*>(image.constScanLine(2 * y));
        const auto* bottom = reinterpret_cast<const quint32*>(image.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const quint32 a = top[2 * x], b = top[2 * x + 1];
            const quint32 c = bottom[2 * x], d = bottom[2 * x + 1];
            quint32 mean = 0xff000000u;
            for (const int shift : {0, 8, 16}) {
                const quint32 sum = ((a >> shift) & 0xff) + ((b >> shift) & 0xff) +
                                    ((c >> shift) & 0xff) + ((d >> shift) & 0xff);
                // Adding 2 rounds to the nearest: 10, 10, 11 and 11 sum to 42 and give 11. The top
                // byte is always set to 0xff.
                mean |= ((sum + 2) / 4) << shift;
            }
            out[x] = mean;
        }
    }
    return half;
}

ZoomPicture decodeForZoom(const QString& path, QSize fullSize, int smallestWidth) {
    ZoomPicture zoom;
    zoom.fullSize = fullSize;
    QImage level;
    const QSize area = zoomDecodingArea(fullSize);
    if (area != fullSize) {
        // The conversion is needed because halved() reads the rows as 32-bit pixels.
        level = loadFullScreenPhoto(path, area).image.convertToFormat(QImage::Format_RGB32);
    } else {
        UprightRgb32Sink sink;
        streamPicture(path, sink);
        level = sink.take();
        // This also catches a sink that refused the picture, since its image is still null.
        if (level.size() != fullSize)
            return zoom; // the file changed since it was shown
    }
    while (!level.isNull()) {
        // Below this, the photo read for the screen serves as well.
        const bool last = level.width() / 2 < smallestWidth || level.height() < 2;
        // With smallestWidth 1920, a photo 8000 wide gives levels of 8000, 4000 and 2000, and
        // stops because 1000 would be too narrow.
        zoom.levels.push_back(level);
        if (last)
            break;
        level = halved(level);
    }
    return zoom;
}

} // namespace mrl
