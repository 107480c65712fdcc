// The album's icon file "icon.ico", which the autorun description names: what a medium's
// window shows for the album where the autorun description is read.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

namespace mrl {

// The sizes written into the icon file, square, in pixels.
inline const QList<int> kIconFileSizes = {16, 32, 48, 256};

// An icon file (ICO) holding one PNG picture per size of `icon`.
QByteArray iconFileBytes(const QIcon& icon);

// Writes `icon` to appDir + "icon.ico" when the album has no such file; a file that is there
// (an icon of the album maker's own) is kept. False when it could not be written; the album
// works without it.
bool writeIconFileIfMissing(const QString& appDir, const QIcon& icon);

} // namespace mrl
