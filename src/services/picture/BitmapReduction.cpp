// Averaging whole blocks of pixels as rows arrive: one row of sums is all that is kept
// besides the reduced picture.
#include "services/picture/BitmapReduction.h"

#include <algorithm>

namespace mrl {
namespace {

// Rounding down keeps the result from falling below the wanted size: 1000 pixels for a wanted 300
// give factor 3, hence 334 blocks. A side wanted larger than the picture gives 1, as does a wanted
// side of zero or less, which also avoids dividing by zero.
int factorFor(int full, int wanted) {
    return wanted > 0 ? std::max(1, full / wanted) : 1;
}

int blocks(int full, int factor) {
    return (full + factor - 1) / factor;
}

} // namespace

bool ReducingSink::begin(QSize size) {
    fullSize_ = size;
    if (size.isEmpty())
        return false;
    if (atLeast_.isValid()) {
        // Rows come in as stored while the limit is upright, so it is turned to the stored sides
        // first. The orientation must therefore be set before this call.
        const QSize stored = uprightSize(atLeast_, orientation_);
        factorX_ = factorFor(size.width(), stored.width());
        factorY_ = factorFor(size.height(), stored.height());
    }
    const QSize reduced(blocks(size.width(), factorX_), blocks(size.height(), factorY_));
    image_ = QImage(reduced, QImage::Format_RGB888);
    sums_.assign(static_cast<size_t>(reduced.width()) * 3, 0);
    return !image_.isNull();
}

QImage ReducingSink::take() {
    if (transform_ && !image_.isNull())
        transform_->convert(image_);
    return uprightImage(std::move(image_), orientation_);
}

void ReducingSink::row(int y, const std::uint8_t* rgb) {
    const int width = fullSize_.width();
    std::uint64_t* sum = sums_.data();
    // The inner loop moves both x and rgb on, so the outer step only advances to the next three
    // sums.
    for (int x = 0; x < width; sum += 3) {
        std::uint64_t red = 0, green = 0, blue = 0;
        for (const int end = std::min(x + factorX_, width); x < end; ++x, rgb += 3) {
            red += rgb[0];
            green += rgb[1];
            blue += rgb[2];
        }
        sum[0] += red;
        sum[1] += green;
        sum[2] += blue;
    }
    // Rows must come from the top in order, none left out. With height 10 and factor 4, rows 3, 7
    // and 9 close blocks, the last holding 9 % 4 + 1 = 2 rows.
    const bool lastOfBlock = (y + 1) % factorY_ == 0 || y + 1 == fullSize_.height();
    if (lastOfBlock)
        finishBlockRow(y / factorY_, y % factorY_ + 1);
}

void ReducingSink::finishBlockRow(int blockRow, int rowsInBlock) {
    std::uint8_t* out = image_.scanLine(blockRow);
    const int width = fullSize_.width();
    for (int column = 0; column < image_.width(); ++column) {
        const int columnsInBlock = std::min(factorX_, width - column * factorX_);
        const auto pixels = static_cast<std::uint64_t>(columnsInBlock) * rowsInBlock;
        for (int c = 0; c < 3; ++c) {
            std::uint64_t& sum = sums_[static_cast<size_t>(column * 3 + c)];
            // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) /
            // 4 = 2.
            out[column * 3 + c] = static_cast<std::uint8_t>((sum + pixels / 2) / pixels);
            // The next block of rows adds into the same sums, so they must start from zero.
            sum = 0;
        }
    }
}

} // namespace mrl
