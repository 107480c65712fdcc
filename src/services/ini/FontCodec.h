// The font line of the settings file (seven comma-separated fields) and the integer syntax
// its numeric fields and the integer settings share.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

#include "services/ini/StoredFont.h"

namespace mrl {

// Decimal, optionally signed, or hexadecimal after "0x", "0X" or "$" (a sign may stand
// before the prefix). Decimal must fit in 32 signed bits; hexadecimal takes up to 32 bits,
// so "0xFF000008" is negative. No blanks are allowed anywhere. Nothing when invalid.
std::optional<std::int32_t> parseInteger(QStringView text);

// As parseInteger; throws AppError("'text' is not a valid integer value") when invalid.
std::int32_t parseIntegerStrict(const QString& text);

// As parseInteger, with 0 for empty or invalid text.
std::int32_t parseIntegerOrZero(QStringView text);

// Applies the fields of a font line to `font` one after another: charset, colour, height,
// name, pitch, size, then everything left as the style. An empty field takes its default.
// A numeric field that is no integer throws AppError after the fields before it were
// applied.
void decodeFont(const QString& line, StoredFont& font);

// The font line: "charset,colour,height,name,pitch,size,style". Throws AppError when the
// face name holds a comma, which the line cannot carry.
QString encodeFont(const StoredFont& font);

} // namespace mrl
