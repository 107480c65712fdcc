// Table-driven Windows-1251 codec.
#include "services/ini/Cp1251.h"

#include <array>

namespace mrl::cp1251 {
namespace {

// Characters of the bytes 0x80-0xBF; 0xC0-0xFF are the Russian letters U+0410-U+044F.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

constexpr char16_t kFirstLetter = 0x0410; // А, byte 0xC0
constexpr char16_t kLastLetter = 0x044F;  // я, byte 0xFF

char16_t decodeByte(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(kFirstLetter + (byte - 0xC0));
    return kUpperHalf[byte - 0x80];
}

// The byte of one UTF-16 unit, or -1 when the code page has none.
int encodeUnit(char16_t unit) {
    if (unit < 0x80)
        return unit;
    if (unit >= kFirstLetter && unit <= kLastLetter)
        return 0xC0 + (unit - kFirstLetter);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == unit)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

std::optional<QByteArray> encode(QStringView text, qsizetype* badIndex) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = encodeUnit(text[i].unicode());
        if (byte < 0) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        bytes[i] = static_cast<char>(byte);
    }
    return bytes;
}

} // namespace mrl::cp1251
