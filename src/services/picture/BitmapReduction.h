// A picture shrunk by whole factors while its rows stream in, so that a large bitmap shown in
// a small box never has to be held at full size.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QSize>

#include "services/picture/PictureLoader.h"

namespace mrl {

// Averages blocks of kx x ky pixels, with the largest factors that keep the result at least
// `atLeast` in each direction (1 for a direction `atLeast` does not limit; an invalid
// `atLeast` keeps full size). Blocks at the right and bottom edges may be smaller.
class ReducingSink : public PictureRowSink {
public:
    explicit ReducingSink(QSize atLeast) : atLeast_(atLeast) {}

    bool begin(QSize size) override;
    bool wantsRow(int) const override { return true; }
    void row(int y, const std::uint8_t* rgb) override;

    QSize fullSize() const { return fullSize_; }
    void setAtLeast(QSize atLeast) { atLeast_ = atLeast; }
    // The reduced picture in QImage::Format_RGB888; null for a 0 x 0 picture.
    QImage take() { return std::move(image_); }

private:
    void finishBlockRow(int blockRow, int rowsInBlock);

    QSize atLeast_;
    QSize fullSize_{0, 0};
    int factorX_ = 1;
    int factorY_ = 1;
    std::vector<std::uint64_t> sums_; // R G B per reduced column, over the block's rows
    QImage image_;
};

} // namespace mrl
