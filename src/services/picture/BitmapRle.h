// Run-length compressed bitmap data (RLE8 and RLE4), decoded one stored row at a time: a first
// pass over the codes, which costs time in proportion to the data and not to the picture,
// notes where each row the data reaches starts; a row is then decoded from there alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mrl {

using BitmapPalette = std::array<std::array<std::uint8_t, 3>, 256>; // R G B per index

class BitmapRle {
public:
    // `data`: the codes from the first one to the end of the file.
    BitmapRle(std::vector<std::uint8_t> data, std::int64_t width, std::int64_t height,
              bool fourBits);

    // The most memory the index of rows takes for data of `dataBytes`: one entry per code of
    // two bytes, twice over while the vector grows.
    static std::int64_t indexBytesAtMost(std::int64_t dataBytes) {
        return dataBytes * static_cast<std::int64_t>(sizeof(RowStart));
    }

    // Stored row `row` (0 is the bottom one) as width x 3 bytes R G B. Pixels the data does
    // not give (skipped by a move, after an early end, or a row never reached) are black;
    // runs beyond the right edge are cut there.
    void decodeRow(std::int64_t row, const BitmapPalette& palette, std::uint8_t* rgb) const;

private:
    struct RowStart {
        std::int64_t row;
        std::int64_t offset; // of the row's first code in data_
        std::int64_t x;      // the column a move into the row left off at
    };
    struct RowEnd {
        std::int64_t offset;
        std::int64_t rowsDown; // to the next row with codes; 0 at the end of the picture
        std::int64_t x;
    };

    RowEnd walkRow(std::int64_t offset, std::int64_t x, const BitmapPalette* palette,
                   std::uint8_t* rgb) const;

    std::vector<std::uint8_t> data_;
    std::int64_t width_;
    bool fourBits_;
    std::vector<RowStart> starts_; // in increasing row order, at most one per code
};

} // namespace mrl
