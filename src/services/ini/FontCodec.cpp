// The font line codec and the integer syntax of the settings file.
#include "services/ini/FontCodec.h"

#include "platform/AppError.h"

namespace mrl {
namespace {

int digitValue(QChar ch, int base) {
    const char16_t c = ch.unicode();
    int value = 16;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// Takes the text before the next comma off the front of `rest`. Without a comma the field
// is empty and `rest` stays, so a short line leaves its last field for the style.
QString takeField(QString& rest) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QString();
    QString field = rest.left(comma);
    rest.remove(0, comma + 1);
    return field;
}

int integerField(const QString& field, int whenEmpty) {
    return field.isEmpty() ? whenEmpty : parseIntegerStrict(field);
}

void applyPitch(const QString& field, StoredFont& font) {
    if (field.isEmpty()) {
        font.pitch = FontPitch::Default;
        return;
    }
    // Only the first letter counts; an unknown letter keeps the pitch the font had.
    switch (field.front().unicode()) {
    case u'd':
        font.pitch = FontPitch::Default;
        break;
    case u'v':
        font.pitch = FontPitch::Variable;
        break;
    case u'f':
        font.pitch = FontPitch::Fixed;
        break;
    default:
        break;
    }
}

QLatin1String pitchLetter(FontPitch pitch) {
    switch (pitch) {
    case FontPitch::Variable:
        return QLatin1String("v");
    case FontPitch::Fixed:
        return QLatin1String("f");
    case FontPitch::Default:
        break;
    }
    return QLatin1String("d");
}

} // namespace

std::optional<std::int32_t> parseInteger(QStringView text) {
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    int base = 10;
    if (text.mid(pos).startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        pos += 2;
    } else if (pos < text.size() && text[pos] == u'$') {
        base = 16;
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    // Hexadecimal is a 32-bit pattern; decimal is a signed 32-bit number.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::int32_t parseIntegerStrict(const QString& text) {
    if (const auto value = parseInteger(text))
        return *value;
    throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

std::int32_t parseIntegerOrZero(QStringView text) {
    return parseInteger(text).value_or(0);
}

void decodeFont(const QString& line, StoredFont& font) {
    QString rest = line;
    font.charset = integerField(takeField(rest), 1) & 0xFF;
    font.color = integerField(takeField(rest), kWindowTextColor);
    font.setHeight(integerField(takeField(rest), -11));
    const QString name = takeField(rest);
    font.name = name.isEmpty() ? QStringLiteral("MS Sans Serif") : name;
    applyPitch(takeField(rest), font);
    // The size comes after the height, so it decides the final character size.
    font.setSize(integerField(takeField(rest), 8));
    font.style = integerField(rest, 0) & 0xFF;
}

QString encodeFont(const StoredFont& font) {
    if (font.name.contains(QLatin1Char(',')))
        throw AppError(QStringLiteral("Шрифт «%1» нельзя сохранить в настройках: в имени "
                                      "шрифта не может быть запятой.")
                           .arg(font.name));
    // Joined by hand: arg() would also replace "%n" inside a face name.
    const QLatin1Char comma(',');
    return QString::number(font.charset & 0xFF) + comma + QString::number(font.color) + comma +
           QString::number(font.height) + comma + font.name + comma + pitchLetter(font.pitch) +
           comma + QString::number(font.size) + comma +
           QString::number(static_cast<unsigned>(font.style) & 0xFFu);
}

} // namespace mrl
