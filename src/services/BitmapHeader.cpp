// Reading a Windows bitmap's file and information headers (all fields little-endian).
#include "services/BitmapHeader.h"

#include <algorithm>

#include <QtEndian>

namespace mrl {
namespace {

constexpr int kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12; // the oldest form, with 16-bit sizes
constexpr std::uint32_t kInfoHeaderBytes = 40; // every later form starts like this one
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

// The caller must ensure that the whole field lies inside head. Offsets need not be aligned for T,
// which qFromLittleEndian allows.
template <typename T> T field(const QByteArray& head, int offset) {
    return qFromLittleEndian<T>(head.constData() + offset);
}

bool isKnownDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::optional<BitmapHeader> readBitmapHeader(const QByteArray& head) {
    // This length check covers every read below: the furthest field starts at 30 and is 4 bytes
    // long, ending at 34.
    if (head.size() < kBitmapHeaderBytes || !head.startsWith("BM"))
        return std::nullopt;
    const auto dataOffset = field<std::uint32_t>(head, 10);
    const auto infoBytes = field<std::uint32_t>(head, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
    std::uint32_t compression = kUncompressed;
    if (infoBytes == kCoreHeaderBytes) {
        width = field<qint16>(head, 18);
        height = field<qint16>(head, 20);
        bits = field<quint16>(head, 24);
    } else if (infoBytes >= kInfoHeaderBytes && infoBytes <= 124) {
        width = field<qint32>(head, 18);
        height = field<qint32>(head, 22);
        bits = field<quint16>(head, 28);
        compression = field<std::uint32_t>(head, 30);
    } else {
        return std::nullopt;
    }
    // The 64-bit type matters here, since negating the lowest 32-bit value would overflow 32 bits.
    height = height < 0 ? -height : height; // negative: rows stored top-down
    if (width <= 0 || height == 0 || !isKnownDepth(bits))
        return std::nullopt;
    BitmapHeader header{width, height, 0};
    // Bit fields only change how a pixel's colours are laid out, so rows keep their fixed length.
    if (compression == kUncompressed || compression == kBitFields) {
        // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which gives 12
        // bytes.
        const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
        // A data offset that points inside the headers is raised to their end, 14 + 40 = 54 for a
        // 40-byte information header.
        const std::int64_t dataStart =
            std::max<std::int64_t>(dataOffset, kFileHeaderBytes + infoBytes);
        header.minimumFileSize = dataStart + rowBytes * height;
    }
    return header;
}

} // namespace mrl
