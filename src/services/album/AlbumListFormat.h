// The album list "mrl.lst" as a file: its header, the photo sections and their keys. Every
// reader and writer of the list spells them through here.
#pragma once

#include <array>

#include <QString>

#include "services/ini/AbsentValue.h"

namespace mrl {

class SettingsSnapshot;

// The header section and its keys, in the order a save writes them.
inline const QString kAlbumInfoSection = QStringLiteral("Info");
inline const QString kAlbumProgramKey = QStringLiteral("Program");
inline const QString kAlbumCoderKey = QStringLiteral("Coder");
inline const QString kAlbumEmailKey = QStringLiteral("E-mail");

// A photo's section is its position in the album, from 0; it holds the stored path and the
// caption. The first position without a path (absent, or kAbsentValue) ends the album.
inline const QString kAlbumPathKey = QStringLiteral("Path");
inline const QString kAlbumTextKey = QStringLiteral("Text");
inline QString albumPhotoSection(qsizetype position) {
    return QString::number(position);
}

// The header's values: the program that wrote the list with the build's version
// ("Marivell v2.1"), and the author credit and contact address the build was made with.
QString albumProgramText();
QString albumCoderText();
QString albumContactText();

struct AlbumListValue {
    QString key;
    QString value;
};
// The header's keys with their values, in file order.
std::array<AlbumListValue, 3> albumListHeader();

// The caption of the photo at `position` as the page shows it: found when the list holds one
// that is not kAbsentValue; `caption` then holds it.
bool readAlbumCaption(const SettingsSnapshot& list, qsizetype position, QString& caption);

} // namespace mrl
