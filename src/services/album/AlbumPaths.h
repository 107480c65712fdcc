// Where an album keeps its parts inside its folder (the folder of the program file): the
// photo folder "pic", the album list "mrl.lst", and the photos the program looks for.
#pragma once

#include <utility>

#include <QString>

#include "services/ini/IniDocument.h"

namespace mrl {

class AlbumPaths {
public:
    // `appDir` is the album folder, ending with "/".
    explicit AlbumPaths(QString appDir) : appDir_(std::move(appDir)) {}

    // The photo folder, without a trailing "/".
    QString photoFolder() const { return appDir_ + kPhotoFolderName; }
    // The photo folder with its trailing "/", the start of every path below it.
    QString photoFolderPrefix() const { return photoFolder() + QLatin1Char('/'); }
    QString listFile() const { return appDir_ + kListFileName; }

    static inline const QString kPhotoFolderName = QStringLiteral("pic");
    static inline const QString kListFileName = QStringLiteral("mrl.lst");
    // The ";"-separated masks of the photos an album is made of (letter case ignored).
    static inline const QString kPhotoMasks =
        QStringLiteral("*.jpg;*.jpeg;*.bmp;*.heic;*.heif;*.avif;*.webp;*.png");
    // The longest caption: the list file gives back no more of a value.
    static constexpr int kMaxCaptionLength = kMaxIniValueLength;

private:
    QString appDir_;
};

} // namespace mrl
