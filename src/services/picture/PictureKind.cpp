/*
 * Chooses a photo's kind from its path alone, without opening the file, so the contents never
 * influence which reader is picked.
 */
#include "services/picture/PictureKind.h"

#include "services/sysdocs/SysDocs.h"

namespace mrl {

PictureKind pictureKindOf(const QString& path) {
    // The extension belongs to the file name: a dot in a folder name does not count.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return PictureKind::Bitmap;
    // The dot stays in the extension: "a.b.JPG" gives ".jpg", while a name ending in a dot gives
    // just "." and falls through to Bitmap.
    const QString extension = SysDocs::LowerCaseRu(fileName.mid(dot));
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return PictureKind::Jpeg;
    if (extension == QLatin1String(".png"))
        return PictureKind::Png;
    if (extension == QLatin1String(".webp"))
        return PictureKind::Webp;
    if (extension == QLatin1String(".heic") || extension == QLatin1String(".heif") ||
        extension == QLatin1String(".avif"))
        return PictureKind::Heif;
    return PictureKind::Bitmap;
}

bool mayCarryExif(PictureKind kind) {
    return kind != PictureKind::Bitmap;
}

} // namespace mrl
