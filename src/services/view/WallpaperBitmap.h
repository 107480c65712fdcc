// The desktop wallpaper bitmap: where the photo goes for each mode, and building the bitmap
// from a photo file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/Wallpaper.h"

namespace mrl {

struct WallpaperLayout {
    QSize canvas; // the bitmap's size
    QRect target; // where the photo is drawn; may reach beyond the canvas (mode 4 crops)
    bool operator==(const WallpaperLayout&) const = default;
};

// Centred and tiled: the photo at its own size. Stretched: the screen, the photo stretched
// over all of it. Scaled: the screen, the photo scaled by screen width / photo width when it is
// wider than high, else by screen height / photo height; the scaled sides are rounded half to even
// and the rectangle starts half the scaled side (rounded down) before the screen's middle.
WallpaperLayout wallpaperLayout(WallpaperMode mode, QSize photo, QSize screen);

// `length` * `factor`, rounded to the nearest integer, a half to the even neighbour.
int scaledLength(int length, double factor);

// Reads the photo (JPEG by its extension, else a Windows bitmap) and draws it onto a black
// bitmap as wallpaperLayout says, without smoothing. `screen` matters for the stretched and
// the scaled mode only.
// Throws AppError when the photo cannot be read or the screen size is unknown.
QImage buildWallpaperBitmap(const QString& photoPath, WallpaperMode mode, QSize screen);

// The bitmap as a 24-bit Windows BMP file.
QByteArray encodeWallpaperBmp(const QImage& bitmap);

} // namespace mrl
