// The skin: the page background and the four corner pieces in the album's "mrl" folder.
#pragma once

#include <array>

#include <QString>

namespace mrl {

inline const QString kSkinBackground = QStringLiteral("mrl/l.bmp");
// Top-left, top-right, bottom-left, bottom-right.
inline const std::array<QString, 4> kSkinCorners = {
    QStringLiteral("mrl/11.bmp"), QStringLiteral("mrl/12.bmp"), QStringLiteral("mrl/21.bmp"),
    QStringLiteral("mrl/22.bmp")};

// True when all five skin bitmaps exist below appDir; pages are drawn only then.
bool skinIsComplete(const QString& appDir);
// True when at least one of them exists; with none at all the album folder lacks its skin.
bool skinIsPartlyPresent(const QString& appDir);

} // namespace mrl
