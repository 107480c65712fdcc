// Byte-order marks and the conversions of the INI layer's four encodings.
#include "services/ini/IniEncoding.h"

#include <QStringDecoder>

#include "services/ini/Cp1251.h"

namespace mrl {
namespace {

// Picks an INI file's encoding from its first bytes and turns stored bytes into text and back. The
// other functions take the value detectIniEncoding returns, so nothing here keeps state. Neither
// conversion treats the mark specially: one left in Unicode bytes decodes to U+FEFF, and encodeIni
// adds none, so a caller handles it separately through iniMark. Encoding is the stricter
// direction, since it can refuse text while decoding cannot.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";

// Returns the index of the first surrogate without a partner, or -1. A valid pair is stepped over
// whole, so D83D DE00 DE00 gives 2: the first two units match and the third stands alone.
qsizetype firstUnpairedSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    return -1;
}

// Halving the size drops an odd last byte, and the loop must fill every unit because the string
// starts uninitialized. Bytes 41 04 give 0x0441 in little-endian order and 0x4104 in big-endian.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    // Read as unsigned: a signed byte of 0x80 or above would sign-extend and overwrite the other
    // half of the unit.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char first = data[2 * i];
        const unsigned char second = data[2 * i + 1];
        units[i] = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    return text;
}

QByteArray encodeUtf16(QStringView text, bool bigEndian) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bytes[2 * i] = char(bigEndian ? unit >> 8 : unit & 0xFF);
        bytes[2 * i + 1] = char(bigEndian ? unit & 0xFF : unit >> 8);
    }
    return bytes;
}

} // namespace

IniEncoding detectIniEncoding(QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Mark))
        return IniEncoding::Utf8;
    if (bytes.startsWith(kUtf16LeMark))
        return IniEncoding::Utf16Le;
    if (bytes.startsWith(kUtf16BeMark))
        return IniEncoding::Utf16Be;
    return IniEncoding::Windows1251;
}

QByteArrayView iniMark(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8:
        return kUtf8Mark;
    case IniEncoding::Utf16Le:
        return kUtf16LeMark;
    case IniEncoding::Utf16Be:
        return kUtf16BeMark;
    default:
        return {};
    }
}

int iniUnitSize(IniEncoding encoding) {
    return encoding == IniEncoding::Utf16Le || encoding == IniEncoding::Utf16Be ? 2 : 1;
}

QString iniEncodingName(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case IniEncoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case IniEncoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    default:
        return QStringLiteral("Windows-1251");
    }
}

QString decodeIni(IniEncoding encoding, QByteArrayView bytes) {
    switch (encoding) {
    case IniEncoding::Utf8: {
        // A U+FEFF at the start of a name or value is text like any other: the plain decoder
        // would drop it, and the name read would no longer be the name in the file.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    case IniEncoding::Utf16Le:
        return decodeUtf16(bytes, false);
    case IniEncoding::Utf16Be:
        return decodeUtf16(bytes, true);
    default:
        return cp1251::decode(bytes);
    }
}

std::optional<QByteArray> encodeIni(IniEncoding encoding, QStringView text, qsizetype* badIndex) {
    if (encoding == IniEncoding::Windows1251)
        return cp1251::encode(text, badIndex);
    // toUtf8 would silently store a substitute for a lone surrogate, so such text is refused
    // first. decodeUtf16 lets these units through, so text read from a UTF-16 file can still be
    // refused here.
    if (const qsizetype bad = firstUnpairedSurrogate(text); bad >= 0) {
        if (badIndex)
            *badIndex = bad;
        return std::nullopt;
    }
    if (encoding == IniEncoding::Utf8)
        return text.toUtf8();
    return encodeUtf16(text, encoding == IniEncoding::Utf16Be);
}

} // namespace mrl
