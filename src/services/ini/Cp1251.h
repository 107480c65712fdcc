// Windows-1251, the 8-bit Cyrillic code page of the settings and album list files, with a
// table of our own so that the result never depends on which converters the system has.
#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mrl::cp1251 {

// Every byte decodes; the one byte the code page leaves unassigned (0x98) becomes U+0098 so
// that any file decodes and encodes back to the same bytes.
QString decode(QByteArrayView bytes);

// The bytes of `text`, or nothing when a character has no byte in the code page; then
// `badIndex` (when given) receives the index of the first such character.
std::optional<QByteArray> encode(QStringView text, qsizetype* badIndex = nullptr);

} // namespace mrl::cp1251
