// Bitmap files written byte by byte, for forms and faults no tool writes.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace mrl::test {

// Little-endian fields of a bitmap file, at byte offset `at`.
quint16 u16(const QByteArray& bytes, int at);
quint32 u32(const QByteArray& bytes, int at);
void put16(QByteArray& bytes, int at, quint16 value);
void put32(QByteArray& bytes, int at, quint32 value);

// "BM", a 14-byte file header and a 40-byte information header of one plane; the file size
// and the pixels' offset are left 0 for the caller to set once the palette and pixels follow.
QByteArray bitmapHeaders(qint32 width, qint32 height, quint16 bits, quint32 compression,
                         quint32 coloursUsed = 0);

} // namespace mrl::test
