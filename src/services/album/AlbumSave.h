// Saving the album: the album list "mrl.lst" built whole from the editor's items and put in
// place in one step, then the autorun description "Autorun.inf" beside the program.
#pragma once

#include <QString>
#include <QStringList>

#include "services/album/AlbumListFormat.h"
#include "services/ini/IniDocument.h"

namespace mrl {

// The program the autorun description starts: the album's program file.
inline const QString kAutorunProgram = QStringLiteral("mrl.bin");
inline const QString kAutorunIcon = QStringLiteral("icon.ico");

// The "Path" value stored for a photo: relative to `appDir` with "\" separators when the
// photo lies below it, otherwise the path as it stands.
QString storedAlbumPath(const QString& appDir, const QString& photoPath);

// The whole album list for `items` (see AlbumItems.h): the header, then the photos' sections
// (AlbumListFormat.h), in `encoding` behind its byte-order mark. A Windows-1251 list that must
// hold a character outside the code page is written as UTF-8 with its mark instead. Throws
// AppError naming the item when its path or caption cannot be stored (a line break).
IniDocument buildAlbumList(const QString& appDir, const QStringList& items,
                           IniEncoding encoding = IniEncoding::Windows1251);

// Writes appDir + "mrl.lst" for `items` in one atomic replace (in the encoding the old list
// had: a UTF-8 or UTF-16 list with its mark keeps that encoding; a Windows-1251 one stays so
// while the code page holds every path and caption), then sets "AUTORUN"/"ICON"
// and "OPEN" in appDir + "Autorun.inf", keeping everything else in it, and writes the start
// script "autorun.sh" beside it. Throws AppError naming the file or the item; the old album
// list then stays byte for byte.
void saveAlbum(const QString& appDir, const QStringList& items);

} // namespace mrl
