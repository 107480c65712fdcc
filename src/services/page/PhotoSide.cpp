#include "services/page/PhotoSide.h"

#include <new>
#include <vector>

#include "services/page/PageGeometry.h"
#include "services/picture/KeyedDrawing.h"

namespace mrl {
namespace {

// The upright index shown at each of `count` box places from `first`, for a photo placed
// from `placedStart` with `fittedLength` box pixels showing `photoLength` photo pixels.
std::vector<int> uprightSources(int first, int count, int placedStart, int fittedLength,
                                int photoLength) {
    std::vector<int> sources(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        sources[static_cast<std::size_t>(i)] =
            stretchSource(first + i - placedStart, fittedLength, photoLength);
    return sources;
}

} // namespace

PhotoSide::PhotoSide(QImage& box, QSize boxSize, double ratio)
    : box_(box), boxSize_(boxSize), ratio_(ratio) {}

bool PhotoSide::begin(QSize size) {
    const QSize deviceBox = toDevice(QRect(QPoint(0, 0), boxSize_), ratio_).size();
    if (box_.size() != deviceBox || box_.format() != QImage::Format_RGB32)
        box_ = QImage(deviceBox, QImage::Format_RGB32);
    // QImage gives a null image rather than throwing when memory runs out.
    if (box_.isNull())
        throw std::bad_alloc();
    box_.fill(kFuchsia);
    if (size.width() < 2 || size.height() < 2)
        return false;
    drawn_ = true;
    // The page's rules apply to the photo as it stands upright.
    const QSize upright = uprightSize(size, orientation_);
    fitted_ = fittedPhotoSize(upright, boxSize_);
    // The rules place the photo in logical pixels; it is sampled in device pixels.
    const QRect placed = toDevice(photoRectInBox(fitted_, boxSize_), ratio_);
    const QRect covered = placed.intersected(box_.rect());
    if (covered.isEmpty())
        return false; // nothing of it lands in the box
    placement_ = UprightRows(size, orientation_, covered.topLeft(),
                             uprightSources(covered.left(), covered.width(), placed.left(),
                                            placed.width(), upright.width()),
                             uprightSources(covered.top(), covered.height(), placed.top(),
                                            placed.height(), upright.height()));
    placement_.setColorTransform(transform_);
    return true;
}

bool PhotoSide::wantsRow(int y) const {
    return placement_.wantsRow(y);
}

void PhotoSide::row(int y, const std::uint8_t* rgb) {
    placement_.deliver(y, rgb, box_);
}

} // namespace mrl
