// Wallpaper geometry and the bitmap builder. The photo is streamed row by row and only the
// rows and columns that land on the bitmap are kept, so a large photo shrunk to the screen
// never sits in memory whole.
#include "services/view/WallpaperBitmap.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <QBuffer>

#include "platform/AppError.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/UprightRows.h"

namespace mrl {
namespace {

// Nearest-neighbour source index of each destination index in [first, last) of a target
// that starts at `start`, spans `span` and shows `sourceLength` source pixels.
std::vector<int> sourceIndices(int first, int last, int start, int span, int sourceLength) {
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(std::max(0, last - first)));
    for (int d = first; d < last; ++d)
        indices.push_back(static_cast<int>(std::int64_t(d - start) * sourceLength / span));
    return indices;
}

// Draws the streamed photo onto a black canvas laid out by wallpaperLayout.
class WallpaperSink : public PictureRowSink {
public:
    WallpaperSink(WallpaperMode mode, QSize screen) : mode_(mode), screen_(screen) {}

    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    // Only the pixels that land on the bitmap are converted.
    bool takeColorTransform(const ColorTransformPointer& transform) override {
        transform_ = transform;
        return true;
    }

    bool begin(QSize stored) override {
        // A picture without pixels (an empty file) has nothing to show.
        if (stored.isEmpty())
            throw AppError(QStringLiteral("Bitmap image is not valid"));
        const bool onScreen = mode_ == WallpaperMode::Stretched || mode_ == WallpaperMode::Scaled;
        if (onScreen && screen_.isEmpty())
            throw AppError(QStringLiteral("Не удалось определить размер экрана."));
        // The layout is that of the photo standing upright.
        const QSize size = uprightSize(stored, orientation_);
        const WallpaperLayout layout = wallpaperLayout(mode_, size, screen_);
        canvas_ = QImage(layout.canvas, QImage::Format_RGB888);
        canvas_.fill(Qt::black);
        visible_ = layout.target & canvas_.rect();
        if (visible_.isEmpty())
            return false;
        const QRect& t = layout.target;
        placement_ = UprightRows(
            stored, orientation_, visible_.topLeft(),
            sourceIndices(visible_.left(), visible_.right() + 1, t.left(), t.width(), size.width()),
            sourceIndices(visible_.top(), visible_.bottom() + 1, t.top(), t.height(),
                          size.height()));
        placement_.setColorTransform(transform_);
        return true;
    }

    bool wantsRow(int y) const override { return placement_.wantsRow(y); }

    // One source row fills every destination row (or column) that maps to it.
    void row(int y, const std::uint8_t* rgb) override { placement_.deliver(y, rgb, canvas_); }

    QImage take() { return std::move(canvas_); }

private:
    WallpaperMode mode_;
    QSize screen_;
    Orientation orientation_ = Orientation::Upright;
    ColorTransformPointer transform_;
    QImage canvas_;
    QRect visible_;
    UprightRows placement_;
};

// Scaled: a landscape photo spans the screen's width, a portrait or square one its height.
QRect scaledTarget(QSize photo, QSize screen) {
    const double k = photo.width() > photo.height() ? double(screen.width()) / photo.width()
                                                    : double(screen.height()) / photo.height();
    const int w = scaledLength(photo.width(), k);
    const int h = scaledLength(photo.height(), k);
    const int left = screen.width() / 2 - w / 2;
    const int top = screen.height() / 2 - h / 2;
    return QRect(left, top, w, h);
}

} // namespace

int scaledLength(int length, double factor) {
    // std::nearbyint rounds in the current mode, which is to-nearest-even unless changed.
    return static_cast<int>(std::nearbyint(length * factor));
}

WallpaperLayout wallpaperLayout(WallpaperMode mode, QSize photo, QSize screen) {
    switch (mode) {
    case WallpaperMode::Stretched:
        return {screen, QRect(QPoint(0, 0), screen)};
    case WallpaperMode::Scaled:
        return {screen, scaledTarget(photo, screen)};
    case WallpaperMode::Centred:
    case WallpaperMode::Tiled:
        break;
    }
    return {photo, QRect(QPoint(0, 0), photo)};
}

QImage buildWallpaperBitmap(const QString& photoPath, WallpaperMode mode, QSize screen) {
    WallpaperSink sink(mode, screen);
    streamPicture(photoPath, sink);
    return sink.take();
}

QByteArray encodeWallpaperBmp(const QImage& bitmap) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "BMP"))
        throw AppError(QStringLiteral("Не удалось записать точечный рисунок обоев."));
    return bytes;
}

} // namespace mrl
