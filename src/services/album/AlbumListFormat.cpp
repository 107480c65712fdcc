// The album list's header texts come from the build: the project's version and the author's
// credit and contact.
#include "services/album/AlbumListFormat.h"

#include "services/ini/SettingsSnapshot.h"

namespace mrl {

QString albumProgramText() {
    return QStringLiteral("Marivell v") + QStringLiteral(MRL_VERSION_TEXT);
}

QString albumCoderText() {
    return QStringLiteral(MRL_AUTHOR_CREDIT);
}

QString albumContactText() {
    return QStringLiteral(MRL_CONTACT_EMAIL);
}

std::array<AlbumListValue, 3> albumListHeader() {
    return {{{kAlbumProgramKey, albumProgramText()},
             {kAlbumCoderKey, albumCoderText()},
             {kAlbumEmailKey, albumContactText()}}};
}

bool readAlbumCaption(const SettingsSnapshot& list, qsizetype position, QString& caption) {
    return list.readText(albumPhotoSection(position), kAlbumTextKey, caption);
}

} // namespace mrl
