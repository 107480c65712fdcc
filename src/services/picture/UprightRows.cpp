/*
 * Turns orientation and nearest-neighbour resampling into two tables once, so that placing a row
 * is plain copying. For a stored row one table gives the run of image lines it fills; the other
 * gives the stored column behind each place along a line. deliver looks up the run of an arriving
 * row, has the wanted pixels converted first when a colour transform is set, and picks the pixel
 * format. The converted pixels sit in one buffer per object, so two threads must not deliver
 * through the same object at once.
 */
#include "services/picture/UprightRows.h"

#include <cstring>

namespace mrl {

UprightRows::UprightRows(QSize stored, Orientation orientation, QPoint first,
                         const std::vector<int>& uprightColumns,
                         const std::vector<int>& uprightRows)
    : first_(first), lines_(static_cast<std::size_t>(stored.height())) {
    const StoredAxes axes = storedAxes(orientation);
    swapsSides_ = axes.swapsSides;
    // Along a line the stored columns change; from line to line the stored rows do.
    const std::vector<int>& alongLine = swapsSides_ ? uprightRows : uprightColumns;
    const std::vector<int>& acrossLines = swapsSides_ ? uprightColumns : uprightRows;
    storedColumns_.resize(alongLine.size());
    for (std::size_t i = 0; i < alongLine.size(); ++i)
        storedColumns_[i] = axes.columnsReversed ? stored.width() - 1 - alongLine[i] : alongLine[i];
    // The upright indices never decrease, so the lines of one stored row lie side by side.
    for (std::size_t line = 0; line < acrossLines.size(); ++line) {
        const int row =
            axes.rowsReversed ? stored.height() - 1 - acrossLines[line] : acrossLines[line];
        // Rows [4, 4, 7] without reversal give stored row 4 the run first 0, count 2 and row 7 the
        // run first 2, count 1. Rows never named keep count 0, which wantsRow reports as unwanted.
        Lines& lines = lines_[static_cast<std::size_t>(row)];
        if (lines.count == 0)
            lines.first = static_cast<int>(line);
        ++lines.count;
    }
}

const std::uint8_t* UprightRows::gatheredColors(const std::uint8_t* rgb) const {
    // The buffer keeps its capacity from row to row. The pointer returned below is good until the
    // next call, which overwrites it.
    gathered_.resize(storedColumns_.size() * 3);
    std::uint8_t* to = gathered_.data();
    for (const int column : storedColumns_) {
        std::memcpy(to, rgb + 3 * column, 3);
        to += 3;
    }
    transform_->convert(gathered_.data(), gathered_.data(), storedColumns_.size());
    return gathered_.data();
}

// `rgb` is the stored row, or with a colour transform the places' pixels gathered in order.
template <typename Pixel, typename Put>
void UprightRows::deliverAs(const Lines& lines, const std::uint8_t* rgb, QImage& image,
                            Put put) const {
    const bool gathered = transform_ != nullptr;
    // Gathered pixels already stand in place order, so place i is pixel i; an unconverted row
    // still needs the column lookup.
    const auto source = [&](std::size_t i) {
        return rgb + 3 * (gathered ? static_cast<int>(i) : storedColumns_[i]);
    };
    if (!swapsSides_) {
        const int y = first_.y() + lines.first;
        auto* to = reinterpret_cast<Pixel*>(image.scanLine(y)) + first_.x();
        for (std::size_t i = 0; i < storedColumns_.size(); ++i)
            put(to + i, source(i));
        // An enlarged picture repeats the row.
        const std::size_t bytes = storedColumns_.size() * sizeof(Pixel);
        for (int n = 1; n < lines.count; ++n)
            std::memcpy(reinterpret_cast<Pixel*>(image.scanLine(y + n)) + first_.x(), to, bytes);
        return;
    }
    // With swapped sides the stored row becomes an image column: place i goes to image row
    // first_.y() + i, and an enlarged picture repeats the pixel to the right instead of repeating
    // the row below.
    const int x = first_.x() + lines.first;
    for (std::size_t i = 0; i < storedColumns_.size(); ++i) {
        auto* to = reinterpret_cast<Pixel*>(image.scanLine(first_.y() + static_cast<int>(i))) + x;
        put(to, source(i));
        for (int n = 1; n < lines.count; ++n)
            to[n] = to[0];
    }
}

namespace {

// Three bytes without padding, so stepping a pointer by one pixel matches Format_RGB888.
struct Rgb888 {
    std::uint8_t bytes[3];
};

} // namespace

void UprightRows::deliver(int storedRow, const std::uint8_t* rgb, QImage& image) const {
    const Lines& lines = lines_[static_cast<std::size_t>(storedRow)];
    if (lines.count == 0)
        return;
    if (transform_)
        rgb = gatheredColors(rgb);
    if (image.format() == QImage::Format_RGB888)
        deliverAs<Rgb888>(lines, rgb, image, [](Rgb888* to, const std::uint8_t* pixel) {
            std::memcpy(to->bytes, pixel, 3);
        });
    else
        deliverAs<QRgb>(lines, rgb, image, [](QRgb* to, const std::uint8_t* pixel) {
            *to = qRgb(pixel[0], pixel[1], pixel[2]);
        });
}

} // namespace mrl
