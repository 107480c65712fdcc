#include "services/page/PhotoSide.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "services/picture/KeyedDrawing.h"
#include "services/page/PageGeometry.h"

namespace mrl {

PhotoSide::PhotoSide(QImage& box, QSize boxSize) : box_(box), boxSize_(boxSize) {}

bool PhotoSide::begin(QSize size) {
    if (box_.size() != boxSize_ || box_.format() != QImage::Format_RGB32)
        box_ = QImage(boxSize_, QImage::Format_RGB32);
    // QImage gives a null image rather than throwing when memory runs out.
    if (box_.isNull())
        throw std::bad_alloc();
    box_.fill(kFuchsia);
    if (size.width() < 2 || size.height() < 2)
        return false;
    drawn_ = true;
    fitted_ = fittedPhotoSize(size, boxSize_);
    const QRect placed = photoRectInBox(fitted_, boxSize_);
    const QRect covered = placed.intersected(QRect(QPoint(0, 0), boxSize_));
    if (covered.isEmpty())
        return false; // nothing of it lands in the box
    firstRow_ = covered.top();
    rowSource_.resize(covered.height());
    rowWanted_.assign(size.height(), false);
    for (int i = 0; i < covered.height(); ++i) {
        rowSource_[i] =
            stretchSource(covered.top() + i - placed.top(), fitted_.height(), size.height());
        rowWanted_[rowSource_[i]] = true;
    }
    firstColumn_ = covered.left();
    columnSource_.resize(covered.width());
    for (int i = 0; i < covered.width(); ++i)
        columnSource_[i] =
            stretchSource(covered.left() + i - placed.left(), fitted_.width(), size.width());
    nextRow_ = 0;
    return true;
}

bool PhotoSide::wantsRow(int y) const {
    return rowWanted_[y];
}

void PhotoSide::row(int y, const std::uint8_t* rgb) {
    while (nextRow_ < rowSource_.size() && rowSource_[nextRow_] < y)
        ++nextRow_;
    if (nextRow_ >= rowSource_.size() || rowSource_[nextRow_] != y)
        return;
    const int first = firstRow_ + static_cast<int>(nextRow_);
    auto* to = reinterpret_cast<QRgb*>(box_.scanLine(first)) + firstColumn_;
    for (std::size_t i = 0; i < columnSource_.size(); ++i) {
        const std::uint8_t* pixel = rgb + 3 * columnSource_[i];
        to[i] = qRgb(pixel[0], pixel[1], pixel[2]);
    }
    // An enlarged photo repeats the row.
    const std::size_t bytes = columnSource_.size() * sizeof(QRgb);
    for (++nextRow_; nextRow_ < rowSource_.size() && rowSource_[nextRow_] == y; ++nextRow_)
        std::memcpy(box_.scanLine(firstRow_ + static_cast<int>(nextRow_)) + firstColumn_ * 4, to,
                    bytes);
}

} // namespace mrl
