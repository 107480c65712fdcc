// A picture shrunk by whole factors while its rows stream in, so that a large photo shown in
// a small box never has to be held at full size.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QSize>

#include "services/picture/PictureLoader.h"

namespace mrl {

// Averages blocks of kx x ky pixels, with the largest factors that keep the result at least
// `atLeast` (upright) in each direction (1 for a direction `atLeast` does not limit; an invalid
// `atLeast` keeps full size). Blocks at the right and bottom edges may be smaller. A colour
// profile is applied to the reduced picture only.
class ReducingSink : public PictureRowSink {
public:
    explicit ReducingSink(QSize atLeast) : atLeast_(atLeast) {}

    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    bool takeColorTransform(const ColorTransformPointer& transform) override {
        transform_ = transform;
        return true;
    }
    bool begin(QSize size) override;
    bool wantsRow(int) const override { return true; }
    void row(int y, const std::uint8_t* rgb) override;

    // The picture's own size, upright.
    QSize fullSize() const { return uprightSize(fullSize_, orientation_); }
    Orientation orientation() const { return orientation_; }
    void setAtLeast(QSize atLeast) { atLeast_ = atLeast; }
    // The reduced picture, upright and in sRGB, in QImage::Format_RGB888; null for a 0 x 0
    // picture.
    QImage take();

private:
    void finishBlockRow(int blockRow, int rowsInBlock);

    QSize atLeast_;
    Orientation orientation_ = Orientation::Upright;
    ColorTransformPointer transform_;
    QSize fullSize_{0, 0};
    int factorX_ = 1;
    int factorY_ = 1;
    std::vector<std::uint64_t> sums_; // R G B per reduced column, over the block's rows
    QImage image_;
};

} // namespace mrl
