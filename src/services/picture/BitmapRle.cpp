// Run-length codes: a count and a colour repeat that colour; 0 then 0 ends a row, 0 then 1
// ends the picture, 0 then 2 moves right and up by the next two bytes, 0 then n >= 3 gives n
// colours as they are, padded to an even number of bytes. RLE4 colours are two 4-bit indices
// per byte, high one first, alternating through a run.
#include "services/picture/BitmapRle.h"

#include <algorithm>
#include <cstring>

namespace mrl {

BitmapRle::BitmapRle(std::vector<std::uint8_t> data, std::int64_t width, std::int64_t height,
                     bool fourBits)
    : data_(std::move(data)), width_(width), fourBits_(fourBits) {
    std::int64_t row = 0;
    std::int64_t offset = 0;
    std::int64_t x = 0;
    while (row < height) {
        starts_.push_back({row, offset, x});
        const RowEnd end = walkRow(offset, x, nullptr, nullptr);
        if (end.rowsDown == 0)
            break;
        row += end.rowsDown;
        offset = end.offset;
        x = end.x;
    }
}

BitmapRle::RowEnd BitmapRle::walkRow(std::int64_t offset, std::int64_t x,
                                     const BitmapPalette* palette, std::uint8_t* rgb) const {
    const auto size = static_cast<std::int64_t>(data_.size());
    const std::uint8_t* data = data_.data();
    const auto put = [&](std::int64_t column, std::uint8_t index) {
        std::memcpy(rgb + column * 3, (*palette)[index].data(), 3);
    };
    while (offset + 2 <= size) {
        const std::uint8_t count = data[offset];
        const std::uint8_t code = data[offset + 1];
        offset += 2;
        if (count > 0) {
            if (rgb != nullptr) {
                const std::int64_t end = std::min<std::int64_t>(x + count, width_);
                for (std::int64_t column = x; column < end; ++column) {
                    const bool high = (column - x) % 2 == 0;
                    put(column, fourBits_ ? (high ? code >> 4 : code & 0x0F) : code);
                }
            }
            x += count;
            continue;
        }
        if (code == 0)
            return {offset, 1, 0};
        if (code == 1)
            break;
        if (code == 2) {
            if (offset + 2 > size)
                break;
            x += data[offset];
            const std::uint8_t down = data[offset + 1];
            offset += 2;
            if (down > 0)
                return {offset, down, x};
            continue;
        }
        const std::int64_t bytes = fourBits_ ? (code + 1) / 2 : code;
        if (rgb != nullptr) {
            const std::int64_t present = std::min(bytes, size - offset);
            const std::int64_t pixels =
                fourBits_ ? std::min<std::int64_t>(code, present * 2) : present;
            const std::int64_t end = std::min(x + pixels, width_);
            for (std::int64_t column = x; column < end; ++column) {
                const std::int64_t n = column - x;
                const std::uint8_t byte = data[offset + (fourBits_ ? n / 2 : n)];
                put(column, fourBits_ ? (n % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
        }
        x += code;
        offset += bytes + (bytes & 1);
    }
    return {size, 0, 0}; // the end of the picture, marked or where the data runs out
}

void BitmapRle::decodeRow(std::int64_t row, const BitmapPalette& palette, std::uint8_t* rgb) const {
    std::memset(rgb, 0, static_cast<size_t>(width_) * 3);
    const auto start = std::lower_bound(
        starts_.begin(), starts_.end(), row,
        [](const RowStart& known, std::int64_t wanted) { return known.row < wanted; });
    if (start != starts_.end() && start->row == row)
        walkRow(start->offset, start->x, &palette, rgb);
}

} // namespace mrl
