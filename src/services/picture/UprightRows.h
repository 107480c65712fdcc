// Where each stored row of a streamed picture lands in an image that shows the picture
// upright and resampled by nearest neighbour. A picture turned a quarter fills the image
// column by column as its rows arrive, so no orientation needs the whole picture in memory.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QSize>

#include "services/picture/ColorTransform.h"
#include "services/picture/ExifOrientation.h"

namespace mrl {

class UprightRows {
public:
    UprightRows() = default;
    // The picture is `stored` as it arrives; the image area that starts at `first` shows
    // upright column uprightColumns[i] in its column first.x() + i and upright row
    // uprightRows[j] in its row first.y() + j. Both lists never decrease.
    UprightRows(QSize stored, Orientation orientation, QPoint first,
                const std::vector<int>& uprightColumns, const std::vector<int>& uprightRows);

    // Converts the pixels it places through `transform` (only those: a box keeps few of a
    // large photo's pixels).
    void setColorTransform(ColorTransformPointer transform) { transform_ = std::move(transform); }

    bool wantsRow(int storedRow) const { return lines_[storedRow].count > 0; }
    // Writes stored row `storedRow` (R G B bytes) wherever it shows in `image`, which is
    // QImage::Format_RGB32 or QImage::Format_RGB888 and holds the whole area.
    void deliver(int storedRow, const std::uint8_t* rgb, QImage& image) const;

private:
    // The image lines (rows, or columns when the sides swap) a stored row fills.
    struct Lines {
        int first = 0;
        int count = 0;
    };
    template <typename Pixel, typename Put>
    void deliverAs(const Lines& lines, const std::uint8_t* rgb, QImage& image, Put put) const;
    // The row's pixels at storedColumns_, in place order, converted to sRGB.
    const std::uint8_t* gatheredColors(const std::uint8_t* rgb) const;

    bool swapsSides_ = false;
    QPoint first_;
    std::vector<Lines> lines_;       // per stored row
    std::vector<int> storedColumns_; // stored column of each place along a line
    ColorTransformPointer transform_;
    mutable std::vector<std::uint8_t> gathered_; // the places' pixels, converted
};

} // namespace mrl
