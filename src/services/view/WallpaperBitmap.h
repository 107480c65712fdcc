// The desktop wallpaper bitmap: where the photo goes for each mode, and building the bitmap
// from a photo file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace mrl {

// The wallpaper modes of the viewer's popup menu.
inline constexpr int kWallpaperCentred = 1;
inline constexpr int kWallpaperTiled = 2;
inline constexpr int kWallpaperStretched = 3;
inline constexpr int kWallpaperScaled = 4;

struct WallpaperLayout {
    QSize canvas; // the bitmap's size
    QRect target; // where the photo is drawn; may reach beyond the canvas (mode 4 crops)
    bool operator==(const WallpaperLayout&) const = default;
};

// Modes 1 and 2 (and any unknown mode): the photo at its own size. Mode 3: the screen, the
// photo stretched over all of it. Mode 4: the screen, the photo scaled by screen width / photo
// width when it is wider than high, else by screen height / photo height; the scaled sides
// are rounded half to even and the rectangle starts half the scaled side (rounded down)
// before the screen's middle.
WallpaperLayout wallpaperLayout(int mode, QSize photo, QSize screen);

// `length` * `factor`, rounded to the nearest integer, a half to the even neighbour.
int scaledLength(int length, double factor);

// Reads the photo (JPEG by its extension, else a Windows bitmap) and draws it onto a black
// bitmap as wallpaperLayout says, without smoothing. `screen` matters for modes 3 and 4 only.
// Throws AppError when the photo cannot be read or the screen size is unknown.
QImage buildWallpaperBitmap(const QString& photoPath, int mode, QSize screen);

// The bitmap as a 24-bit Windows BMP file.
QByteArray encodeWallpaperBmp(const QImage& bitmap);

} // namespace mrl
