// Writing the default skin into a folder.
#include "skin/skin_art.h"

#include <QDir>

namespace mrl::skingen {

// Builds the five default skin pictures in memory and saves them one by one, each under the name
// at the same index of this list.
QStringList skinFileNames() {
    return {QStringLiteral("l.bmp"), QStringLiteral("11.bmp"), QStringLiteral("12.bmp"),
            QStringLiteral("21.bmp"), QStringLiteral("22.bmp")};
}

bool writeSkin(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    // Keep the order of skinFileNames(): index 2 pairs the top-right corner with 12.bmp.
    const QImage pictures[] = {
        makePageBackground(),
        makePhotoCorner(Corner::TopLeft),
        makePhotoCorner(Corner::TopRight),
        makePhotoCorner(Corner::BottomLeft),
        makePhotoCorner(Corner::BottomRight),
    };
    const QStringList names = skinFileNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString path = QDir(folder).filePath(names[i]);
        // RGB888 so that the bitmap is written with 24 bits per pixel.
        if (!pictures[i].convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
            *error = QStringLiteral("cannot write %1").arg(path);
            // Stops at the first failure; bitmaps saved before it stay in the folder.
            return false;
        }
    }
    return true;
}

} // namespace mrl::skingen
