// The text encodings of an INI file, told apart by the byte-order mark at its start, and the
// conversions between a file's bytes and text.
#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mrl {

enum class IniEncoding {
    Windows1251, // no mark: the code page of the files the program has always written
    Utf8,        // EF BB BF, as modern editors save
    Utf16Le,     // FF FE, what Notepad calls "Unicode"
    Utf16Be,     // FE FF, Notepad's "Unicode big endian"
};

// The encoding that the mark at the start of `bytes` names; Windows-1251 without one.
IniEncoding detectIniEncoding(QByteArrayView bytes);
// The mark a file of that encoding begins with (empty for Windows-1251).
QByteArrayView iniMark(IniEncoding encoding);
// Bytes per code unit: 1, or 2 for UTF-16.
int iniUnitSize(IniEncoding encoding);
// The encoding's name in messages.
QString iniEncodingName(IniEncoding encoding);

// Every byte sequence decodes. UTF-16 keeps every unit as it stands (a trailing odd byte is
// not part of the text), so such a file reads back exactly.
QString decodeIni(IniEncoding encoding, QByteArrayView bytes);
// The bytes of `text`, or nothing when a character cannot be stored in that encoding (a
// character outside the code page, or an unpaired surrogate in a Unicode file); then
// `badIndex` (when given) receives the index of the first such character.
std::optional<QByteArray> encodeIni(IniEncoding encoding, QStringView text,
                                    qsizetype* badIndex = nullptr);

} // namespace mrl
