// The bitmap header forms Windows reads: the oldest 12-byte one (16-bit sizes, 3-byte colour
// table entries, no compression) and the 40-byte one with its later extensions of 52, 56, 108
// and 124 bytes. Every other size is refused: it is no form any program writes, and reading it
// as one of these would take the size from the wrong bytes. All fields are little-endian.
#include "services/picture/BitmapHeader.h"

#include <QtEndian>

namespace mrl {
namespace {

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;

// Compression codes of the 40-byte header and its extensions.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFieldsCode = 3;

template <typename T> T field(const QByteArray& head, int offset) {
    return qFromLittleEndian<T>(head.constData() + offset);
}

bool isInfoHeaderSize(std::uint32_t bytes) {
    return bytes == 40 || bytes == 52 || bytes == 56 || bytes == 108 || bytes == 124;
}

// Bit fields must each be one run of set bits, apart from each other.
bool areUsableMasks(const std::array<std::uint32_t, 3>& masks) {
    std::uint32_t seen = 0;
    for (const std::uint32_t mask : masks) {
        if (mask == 0 || (mask & seen) != 0)
            return false;
        const std::uint32_t lowest = mask & (~mask + 1);
        if (((mask + lowest) & mask) != 0) // not one run
            return false;
        seen |= mask;
    }
    return true;
}

std::array<std::uint32_t, 3> defaultMasks(int bits) {
    if (bits == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

bool readCoreHeader(const QByteArray& head, BitmapHeader& header) {
    header.width = field<quint16>(head, 18);
    header.height = field<quint16>(head, 20);
    header.bits = field<quint16>(head, 24);
    if (field<quint16>(head, 22) != 1)
        return false;
    if (header.bits != 1 && header.bits != 4 && header.bits != 8 && header.bits != 24)
        return false;
    header.paletteEntryBytes = 3;
    header.paletteEntries = header.bits <= 8 ? 1 << header.bits : 0;
    header.paletteOffset = kFileHeaderBytes + kCoreHeaderBytes;
    return true;
}

bool readInfoHeader(const QByteArray& head, std::uint32_t headerBytes, BitmapHeader& header) {
    const qint32 height = field<qint32>(head, 22);
    const std::uint32_t compression = field<std::uint32_t>(head, 30);
    const std::uint32_t coloursUsed = field<std::uint32_t>(head, 46);
    header.width = field<qint32>(head, 18);
    header.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
    header.topDown = height < 0;
    header.bits = field<quint16>(head, 28);
    if (field<quint16>(head, 26) != 1)
        return false;
    const int bits = header.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    std::int64_t masksAfterHeader = 0;
    header.masks = defaultMasks(bits);
    switch (compression) {
    case kRgb:
        break;
    case kRle8:
    case kRle4:
        // Run-length data is stored bottom-up only, with the depth its code names.
        if (header.topDown || bits != (compression == kRle8 ? 8 : 4))
            return false;
        header.compression =
            compression == kRle8 ? BitmapCompression::Rle8 : BitmapCompression::Rle4;
        break;
    case kBitFieldsCode:
        if (bits != 16 && bits != 32)
            return false;
        header.compression = BitmapCompression::BitFields;
        if (headerBytes == kInfoHeaderBytes) {
            masksAfterHeader = 12;
            if (head.size() < static_cast<int>(kFileHeaderBytes + kInfoHeaderBytes + 12))
                return false;
        }
        for (int c = 0; c < 3; ++c)
            header.masks[static_cast<size_t>(c)] = field<std::uint32_t>(head, 54 + 4 * c);
        if (!areUsableMasks(header.masks))
            return false;
        break;
    default: // JPEG or PNG inside, or no code Windows knows for screen bitmaps
        return false;
    }
    if (bits <= 8) {
        const std::int64_t fullTable = std::int64_t{1} << bits;
        if (coloursUsed > fullTable)
            return false;
        header.paletteEntries =
            coloursUsed == 0 ? static_cast<int>(fullTable) : static_cast<int>(coloursUsed);
    }
    // Deeper pixels may come with a colour table for screens of 256 colours; it is skipped.
    header.paletteOffset = kFileHeaderBytes + headerBytes + masksAfterHeader;
    return true;
}

std::int64_t paletteEnd(const BitmapHeader& header) {
    return header.paletteOffset + std::int64_t{header.paletteEntries} * header.paletteEntryBytes;
}

} // namespace

std::optional<BitmapHeader> readBitmapHeader(const QByteArray& head) {
    if (head.size() < static_cast<int>(kFileHeaderBytes + kCoreHeaderBytes) ||
        !head.startsWith("BM"))
        return std::nullopt;
    const std::uint32_t headerBytes = field<std::uint32_t>(head, 14);
    BitmapHeader header;
    if (headerBytes == kCoreHeaderBytes) {
        if (!readCoreHeader(head, header))
            return std::nullopt;
    } else if (isInfoHeaderSize(headerBytes) &&
               head.size() >= static_cast<int>(kFileHeaderBytes + headerBytes)) {
        if (!readInfoHeader(head, headerBytes, header))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (header.width <= 0 || header.height <= 0)
        return std::nullopt;
    // The pixels start where the file header says; 0 there means right after the colour table.
    const std::uint32_t dataOffset = field<std::uint32_t>(head, 10);
    header.dataOffset = dataOffset == 0 ? paletteEnd(header) : dataOffset;
    if (header.dataOffset < paletteEnd(header))
        return std::nullopt;
    // At most 2^31 pixels of 32 bits: far inside 64 bits.
    if (header.compression == BitmapCompression::None ||
        header.compression == BitmapCompression::BitFields)
        header.rowBytes = (header.width * header.bits + 31) / 32 * 4;
    return header;
}

bool bitmapFitsInFile(const BitmapHeader& header, std::int64_t fileSize) {
    if (paletteEnd(header) > fileSize || header.dataOffset > fileSize)
        return false;
    return header.rowBytes <= (fileSize - header.dataOffset) / header.height;
}

} // namespace mrl
