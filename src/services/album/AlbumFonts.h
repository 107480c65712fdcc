// The caption font an album carries: the file of the chosen face copied into the album's own
// font folder, so that the captions look the same on a machine without that face, and the
// album's faces made known to the program when it starts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "services/album/AlbumWriter.h"
#include "services/ini/StoredFont.h"

namespace mrl {

// The album's own font folder, beside the photo folder.
inline const QString kAlbumFontFolderName = QStringLiteral("fonts");
// Faces from here come from the system's font packages, whose licences let them be given away.
inline const QString kPackagedFontFolder = QStringLiteral("/usr/share/fonts/");

// How an album stands to the face its captions are drawn with on this machine.
enum class FontCarriage {
    NoFace,         // no face of the family here (a stand-in draws it): nothing to carry
    Carried,        // the album holds the face already (its font folder or its runtime)
    ToCarry,        // a packaged face the album does not hold yet
    UnknownLicence, // a face installed from elsewhere: it may not be free to give away
};

struct CaptionFace {
    FontCarriage carriage = FontCarriage::NoFace;
    QString file;     // the face's file on this machine; empty for NoFace
    QString relative; // for ToCarry: its place in the album, "fonts/<name>"
};

// Where the face of `font` comes from, for the album in `appDir` (ending with "/"). Faces
// count as free to give away when they lie below `packagedFolder`.
CaptionFace captionFace(const QString& appDir, const StoredFont& font,
                        const QString& packagedFolder = kPackagedFontFolder);

// Copies the face of `font` into the album's font folder when it is to be carried, in one
// atomic replace. Throws AppError naming the file when it cannot be written.
void carryCaptionFont(const QString& appDir, const StoredFont& font);

// The face to write with the album when the album does not hold it yet: the file on this
// machine under its place in the album (AlbumFile::source); otherwise nothing.
QList<AlbumFile> captionFontToWrite(const QString& appDir, const StoredFont& font);

// Makes the faces of the album's font folder known to the program and returns their
// families. Call once the application exists; a file that is not a font is passed over.
QStringList registerAlbumFonts(const QString& appDir);

} // namespace mrl
