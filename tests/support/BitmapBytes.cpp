/*
 * Reads and writes little-endian fields whatever the host's byte order, and builds bitmap headers
 * from them. Offsets are not checked: the caller must leave two or four bytes from `at`.
 */
#include "support/BitmapBytes.h"

#include <QtEndian>

namespace mrl::test {

quint16 u16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void put16(QByteArray& bytes, int at, quint16 value) {
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

void put32(QByteArray& bytes, int at, quint32 value) {
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

QByteArray bitmapHeaders(qint32 width, qint32 height, quint16 bits, quint32 compression,
                         quint32 coloursUsed) {
    QByteArray file(54, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 14, 40);
    // The cast keeps the bits of a negative number: a height of -2 is stored as FE FF FF FF.
    put32(file, 18, quint32(width));
    put32(file, 22, quint32(height));
    put16(file, 26, 1);
    put16(file, 28, bits);
    put32(file, 30, compression);
    put32(file, 46, coloursUsed);
    return file;
}

} // namespace mrl::test
