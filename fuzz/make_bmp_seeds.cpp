// Writes the bitmap fuzzer's seed corpus into the folder given: one small picture in each form
// the reader knows (the oldest 12-byte header and the 40- to 124-byte ones; 1 to 32 bits;
// RLE4 and RLE8; bit fields; top-down rows).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An odd width makes row padding matter: at each depth below 32 bits, 13 pixels do not fill a
// whole number of four-byte units.
constexpr int kWidth = 13;
constexpr int kHeight = 7;

// Appends the low `size` bytes of value, lowest byte first, as bitmap files hold numbers. Higher
// bytes are dropped, so a two-byte field must fit in 16 bits.
void put(Bytes& b, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Palette index of a pixel, kept below 2, 16 or 200 so that it fits its bits and has a palette
// entry.
int indexAt(int x, int y, int bits) {
    return (x + 2 * y) % (bits == 1 ? 2 : bits == 4 ? 16 : 200);
}

// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The largest values are 12 * 19 =
// 228, 6 * 36 = 216 and 12 * 6 * 3 = 216, so no channel spills into the next at this picture size;
// a larger one could.
std::uint32_t colourAt(int x, int y) {
    return static_cast<std::uint32_t>(x * 19 << 16 | y * 36 << 8 | (x * y * 3 & 0xFF));
}

// Rows bottom-up: runs of equal indices, one stretch given as it is, an end of row each.
Bytes runLengthRows(int bits) {
    Bytes codes;
    for (int y = kHeight - 1; y >= 0; --y) {
        // One data byte: a whole index at 8 bits, or two neighbouring pixels at 4 bits with the
        // left one in the high half.
        const auto pair = [&](int x) {
            const int hi = indexAt(x, y, bits);
            return bits == 8 ? hi : hi << 4 | (x + 1 < kWidth ? indexAt(x + 1, y, bits) : 0);
        };
        // A zero followed by a count of three or more announces that many pixels given one by one,
        // here four.
        codes.insert(codes.end(), {0, 4});
        for (int x = 0; x < 4; x += bits == 8 ? 1 : 2)
            codes.push_back(static_cast<std::uint8_t>(pair(x)));
        if (bits == 4)
            codes.insert(codes.end(), {0, 0}); // two bytes given, padded to four
        // The remaining 13 - 4 = 9 pixels as one run: a count, then the byte to repeat.
        codes.insert(codes.end(),
                     {static_cast<std::uint8_t>(kWidth - 4), static_cast<std::uint8_t>(pair(4))});
        codes.insert(codes.end(), {0, 0});
    }
    // The move is one pixel right and no rows up. It follows the last row's end code, so no pixels
    // come after it.
    codes.insert(codes.end(), {0, 2, 1, 0, 0, 1}); // a move, then the end
    return codes;
}

Bytes uncompressedRows(int bits, bool topDown) {
    Bytes rows;
    // Rows are padded to a multiple of four bytes: 13 pixels of 24 bits are 312 bits, (312 + 31) /
    // 32 = 10 units, so 40 bytes for 39 bytes of colour.
    const int rowBytes = (kWidth * bits + 31) / 32 * 4;
    for (int n = 0; n < kHeight; ++n) {
        const int y = topDown ? n : kHeight - 1 - n;
        Bytes row(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t c = colourAt(x, y);
            if (bits <= 8) {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 1 starts at bit 4 and
                // is shifted by 8 - 4 - 4 = 0, into the low half of byte 0. The row must start
                // zeroed, since pixels are merged in with OR.
                row[static_cast<size_t>(bit / 8)] |=
                    static_cast<std::uint8_t>(indexAt(x, y, bits) << (8 - bits - bit % 8));
            } else if (bits == 16) {
                // Keeps the top 5, 6 and 5 bits of red, green and blue. Pixel (1, 1) is 19, 36, 3,
                // which gives 2, 9, 0 and the word 0x1120, stored as 0x20, 0x11.
                const std::uint32_t v = (c >> 19 & 31) << 11 | (c >> 10 & 63) << 5 | (c >> 3 & 31);
                row[static_cast<size_t>(x * 2)] = static_cast<std::uint8_t>(v);
                row[static_cast<size_t>(x * 2 + 1)] = static_cast<std::uint8_t>(v >> 8);
            } else {
                // Low byte first puts blue, green, red in the file; a fourth byte, at 32 bits, is
                // 0xFF.
                for (int i = 0; i < bits / 8; ++i)
                    row[static_cast<size_t>(x * bits / 8 + i)] =
                        static_cast<std::uint8_t>(i < 3 ? c >> (8 * i) : 0xFF);
            }
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// compression: 0 none, 1 RLE8, 2 RLE4, 3 bit fields (5-6-5 or 8-8-8).
Bytes bitmap(std::uint32_t headerBytes, int bits, std::uint32_t compression, bool topDown) {
    Bytes header;
    put(header, headerBytes, 4);
    // The 12-byte header has 16-bit sizes and no compression field, so only uncompressed,
    // bottom-up pictures fit it.
    if (headerBytes == 12) {
        put(header, kWidth, 2);
        put(header, kHeight, 2);
        put(header, 1, 2);
        put(header, static_cast<std::uint32_t>(bits), 2);
    } else {
        put(header, kWidth, 4);
        // A negative height marks rows stored from the top; -7 is written as 0xFFFFFFF9.
        put(header, static_cast<std::uint32_t>(topDown ? -kHeight : kHeight), 4);
        put(header, 1, 2);
        put(header, static_cast<std::uint32_t>(bits), 2);
        put(header, compression, 4);
        // The fields so far take 20 bytes. The rest stay zero, among them the count of colours
        // used, where zero means a full palette.
        header.resize(headerBytes, 0);
    }
    // A 40-byte header has its masks after it; the later forms hold them at offset 40.
    Bytes masks;
    if (compression == 3) {
        const bool wide = bits == 32;
        const std::uint32_t channel[3] = {wide ? 0xFF0000u : 0xF800u, wide ? 0xFF00u : 0x07E0u,
                                          wide ? 0xFFu : 0x001Fu};
        for (int c = 0; c < 3; ++c) {
            if (headerBytes == 40) {
                put(masks, channel[c], 4);
                continue;
            }
            // Three masks of four bytes fill offsets 40 to 51, so a header that holds them needs
            // at least 52 bytes.
            for (int i = 0; i < 4; ++i)
                header[static_cast<size_t>(40 + 4 * c + i)] =
                    static_cast<std::uint8_t>(channel[c] >> (8 * i));
        }
    }
    Bytes palette;
    if (bits <= 8)
        for (int i = 0; i < 1 << bits; ++i) {
            // Palette entries are blue, green, red, with a fourth zero byte in all but the 12-byte
            // form. Values wrap at 256; entry 1 is 37, 74, 111.
            const int entry = headerBytes == 12 ? 3 : 4;
            for (int c = 0; c < entry; ++c)
                palette.push_back(static_cast<std::uint8_t>(c < 3 ? i * (c + 1) * 37 : 0));
        }
    Bytes pixels = compression == 1   ? runLengthRows(8)
                   : compression == 2 ? runLengthRows(4)
                                      : uncompressedRows(bits, topDown);
    // Pixels start after the 14-byte file header and everything before them: 14 + 40 + 256 * 4 =
    // 1078 for info-8. The parts must be joined below in this same order.
    const std::uint32_t offset =
        static_cast<std::uint32_t>(14 + header.size() + masks.size() + palette.size());
    Bytes file{'B', 'M'};
    put(file, static_cast<std::uint32_t>(offset + pixels.size()), 4);
    put(file, 0, 4);
    put(file, offset, 4);
    for (const Bytes* part : {&header, &masks, &palette, &pixels})
        file.insert(file.end(), part->begin(), part->end());
    return file;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        Bytes file;
    } seeds[] = {
        {"core-1", bitmap(12, 1, 0, false)},         {"core-4", bitmap(12, 4, 0, false)},
        {"core-8", bitmap(12, 8, 0, false)},         {"core-24", bitmap(12, 24, 0, false)},
        {"info-1", bitmap(40, 1, 0, false)},         {"info-4", bitmap(40, 4, 0, false)},
        {"info-8", bitmap(40, 8, 0, false)},         {"info-16", bitmap(40, 16, 0, false)},
        {"info-24", bitmap(40, 24, 0, false)},       {"info-32", bitmap(40, 32, 0, false)},
        {"rle8", bitmap(40, 8, 1, false)},           {"rle4", bitmap(40, 4, 2, false)},
        {"fields-16", bitmap(40, 16, 3, false)},     {"fields-32-v3", bitmap(56, 32, 3, false)},
        {"fields-16-v4", bitmap(108, 16, 3, false)}, {"fields-32-v5", bitmap(124, 32, 3, true)},
        {"top-down-24", bitmap(40, 24, 0, true)},    {"top-down-8", bitmap(52, 8, 0, true)},
    };
    for (const auto& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".bmp";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // fclose is checked too, because buffered bytes may reach the disk only then. The folder
        // must already exist.
        if (out == nullptr ||
            std::fwrite(seed.file.data(), 1, seed.file.size(), out) != seed.file.size() ||
            std::fclose(out) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
