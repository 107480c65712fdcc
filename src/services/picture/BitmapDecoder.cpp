// Bitmaps are decoded by our own code rather than Qt's reader, which takes header sizes it
// does not know for the oldest form, can leave rows the file lacks as stale memory, refuses
// top-down rows in some paths and always holds the whole picture.
#include "services/picture/BitmapDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QtEndian>

#include "platform/AppError.h"
#include "services/picture/BitmapHeader.h"
#include "services/picture/BitmapRle.h"
#include "services/picture/DecodeBudget.h"
#include "services/picture/PictureFile.h"
#include "services/picture/PictureLoader.h"

namespace mrl {
namespace {

// The limit bitmaps have always had (16384 x 16384), below the one for JPEG files.
constexpr std::int64_t kMaxBitmapPixels = std::min<std::int64_t>(kMaxPicturePixels, 16384 * 16384);

AppError invalidBitmap(const QString& path) {
    return AppError(QStringLiteral("Bitmap image is not valid\n%1").arg(path));
}

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift_;
        }
        max_ = mask; // the mask is one run of set bits
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (max_ == 0)
            return 0;
        const std::uint64_t value = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::uint64_t max_ = 0;
};

// Turns one stored uncompressed row into R G B.
class RowConverter {
public:
    RowConverter(const BitmapHeader& header, const BitmapPalette& palette)
        : width_(header.width), bits_(header.bits), palette_(palette), red_(header.masks[0]),
          green_(header.masks[1]), blue_(header.masks[2]) {}

    void convert(const std::uint8_t* stored, std::uint8_t* rgb) const {
        for (std::int64_t x = 0; x < width_; ++x, rgb += 3) {
            switch (bits_) {
            case 1:
            case 4:
            case 8: {
                const std::int64_t bit = x * bits_;
                const int index = (stored[bit / 8] >> (8 - bits_ - bit % 8)) & ((1 << bits_) - 1);
                std::memcpy(rgb, palette_[static_cast<size_t>(index)].data(), 3);
                break;
            }
            case 16:
                masked(qFromLittleEndian<quint16>(stored + x * 2), rgb);
                break;
            case 24:
                rgb[0] = stored[x * 3 + 2];
                rgb[1] = stored[x * 3 + 1];
                rgb[2] = stored[x * 3];
                break;
            default: // 32; the fourth byte (alpha or nothing) is not drawn
                masked(qFromLittleEndian<quint32>(stored + x * 4), rgb);
                break;
            }
        }
    }

private:
    void masked(std::uint32_t pixel, std::uint8_t* rgb) const {
        rgb[0] = red_(pixel);
        rgb[1] = green_(pixel);
        rgb[2] = blue_(pixel);
    }

    std::int64_t width_;
    int bits_;
    const BitmapPalette& palette_;
    Channel red_, green_, blue_;
};

// Entries beyond the file's table stay black, so that every index has a colour.
BitmapPalette readPalette(const BitmapSource& source, const BitmapHeader& header,
                          const QString& path) {
    BitmapPalette palette{};
    const int entryBytes = header.paletteEntryBytes;
    std::vector<std::uint8_t> table(static_cast<size_t>(header.paletteEntries * entryBytes));
    if (!source.read(header.paletteOffset, table.data(), static_cast<std::int64_t>(table.size())))
        throw invalidBitmap(path);
    for (int i = 0; i < header.paletteEntries; ++i) {
        const std::uint8_t* bgr = table.data() + i * entryBytes;
        palette[static_cast<size_t>(i)] = {bgr[2], bgr[1], bgr[0]};
    }
    return palette;
}

void deliverUncompressed(const BitmapSource& source, const BitmapHeader& header,
                         const BitmapPalette& palette, const QString& path, PictureRowSink& sink) {
    const RowConverter converter(header, palette);
    std::vector<std::uint8_t> stored(static_cast<size_t>(header.rowBytes));
    std::vector<std::uint8_t> rgb(static_cast<size_t>(header.width) * 3);
    for (std::int64_t y = 0; y < header.height; ++y) {
        if (!sink.wantsRow(static_cast<int>(y)))
            continue;
        const std::int64_t storedRow = header.topDown ? y : header.height - 1 - y;
        if (!source.read(header.dataOffset + storedRow * header.rowBytes, stored.data(),
                         header.rowBytes))
            throw invalidBitmap(path); // the file shrank while being read
        converter.convert(stored.data(), rgb.data());
        sink.row(static_cast<int>(y), rgb.data());
    }
}

void deliverRunLength(const BitmapSource& source, const BitmapHeader& header,
                      const BitmapPalette& palette, const QString& path, PictureRowSink& sink) {
    std::vector<std::uint8_t> data(static_cast<size_t>(source.size() - header.dataOffset));
    if (!source.read(header.dataOffset, data.data(), static_cast<std::int64_t>(data.size())))
        throw invalidBitmap(path);
    const BitmapRle rle(std::move(data), header.width, header.height,
                        header.compression == BitmapCompression::Rle4);
    std::vector<std::uint8_t> rgb(static_cast<size_t>(header.width) * 3);
    for (std::int64_t y = 0; y < header.height; ++y) {
        if (!sink.wantsRow(static_cast<int>(y)))
            continue;
        rle.decodeRow(header.height - 1 - y, palette, rgb.data()); // stored bottom-up
        sink.row(static_cast<int>(y), rgb.data());
    }
}

// Run-length data of a few bytes may declare a picture of any width: the decoder's row and
// its index of rows stay within what the file may cost.
bool withinBudget(const BitmapHeader& header, std::int64_t fileSize) {
    if (header.compression != BitmapCompression::Rle8 &&
        header.compression != BitmapCompression::Rle4)
        return true;
    const std::int64_t workingBytes = header.width * 3 + BitmapRle::indexBytesAtMost(fileSize);
    return fileSize + workingBytes <= decoderMemoryBudget(fileSize);
}

} // namespace

bool BitmapInMemory::read(std::int64_t offset, void* to, std::int64_t count) const {
    if (offset < 0 || count < 0 || offset > bytes_.size() || count > bytes_.size() - offset)
        return false;
    if (count > 0) // `to` may be the null start of an empty buffer
        std::memcpy(to, bytes_.constData() + offset, static_cast<size_t>(count));
    return true;
}

std::int64_t maxBitmapPixels() {
    return kMaxBitmapPixels;
}

void decodeBitmap(const BitmapSource& source, const QString& path, PictureRowSink& sink) {
    const std::int64_t size = source.size();
    if (size == 0) {
        sink.begin(QSize(0, 0));
        return;
    }
    QByteArray head(static_cast<int>(std::min<std::int64_t>(size, kBitmapHeaderBytes)), '\0');
    if (!source.read(0, head.data(), head.size()))
        throw invalidBitmap(path);
    const std::optional<BitmapHeader> header = readBitmapHeader(head);
    if (!header)
        throw invalidBitmap(path);
    // An oversized picture gets the size message even when its rows are missing.
    checkPictureSize(path, header->width, header->height, kMaxBitmapPixels);
    if (!bitmapFitsInFile(*header, size) || !withinBudget(*header, size))
        throw invalidBitmap(path);
    const BitmapPalette palette = readPalette(source, *header, path);
    if (!sink.begin(QSize(static_cast<int>(header->width), static_cast<int>(header->height))))
        return;
    if (header->compression == BitmapCompression::Rle8 ||
        header->compression == BitmapCompression::Rle4)
        deliverRunLength(source, *header, palette, path, sink);
    else
        deliverUncompressed(source, *header, palette, path, sink);
}

} // namespace mrl
