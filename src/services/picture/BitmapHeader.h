// A Windows bitmap's file and information headers, read and checked by the rules of their
// own form before anything else of the file is read or any memory is taken for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QByteArray>

namespace mrl {

// Enough leading bytes for readBitmapHeader: the file header, the largest information header
// and the three colour masks that may follow the 40-byte one.
inline constexpr int kBitmapHeaderBytes = 14 + 124 + 12;

enum class BitmapCompression { None, Rle8, Rle4, BitFields };

struct BitmapHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, whether stored bottom-up or top-down
    bool topDown = false;
    int bits = 0; // 1, 4, 8, 16, 24 or 32
    BitmapCompression compression = BitmapCompression::None;
    // Red, green and blue masks of 16- and 32-bit pixels.
    std::array<std::uint32_t, 3> masks{};
    // The colour table: where it starts, how many entries the file holds, and their size
    // (3 bytes in the oldest form, 4 in every later one).
    std::int64_t paletteOffset = 0;
    int paletteEntries = 0;
    int paletteEntryBytes = 4;
    std::int64_t dataOffset = 0;
    std::int64_t rowBytes = 0; // one stored row of an uncompressed bitmap, padded to 4 bytes
};

// The header from a bitmap file's first bytes (`head`, at most kBitmapHeaderBytes). Nothing
// unless it is one of the forms Windows reads with every field within its form's rules. The
// picture size is not limited here.
std::optional<BitmapHeader> readBitmapHeader(const QByteArray& head);

// Whether a file of `fileSize` bytes holds the colour table and, when not run-length
// compressed, every row.
bool bitmapFitsInFile(const BitmapHeader& header, std::int64_t fileSize);

} // namespace mrl
