// The few facts about a Windows bitmap that are checked before Qt reads it: its size, and
// how long the file must be to hold every row.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>

namespace mrl {

// Enough leading bytes for readBitmapHeader.
inline constexpr int kBitmapHeaderBytes = 34;

struct BitmapHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, whether stored bottom-up or top-down
    // The file length that holds every row; 0 for run-length compressed bitmaps, whose
    // length the header does not tell.
    std::int64_t minimumFileSize = 0;
};

// The header read from a file's first bytes; nothing when they hold no bitmap header this
// function understands (Qt's reader then decides alone).
std::optional<BitmapHeader> readBitmapHeader(const QByteArray& head);

} // namespace mrl
