// The default skin drawn in code: the album's left page and the four photo corners.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace mrl::skingen {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// The page's key colour: the viewer starts every page white, so white keyed out stays white
// and the rounded cover corners show the page's own white around them.
inline constexpr QRgb kPageKey = 0xFFFFFFFF;
// The corners' key colour; no other pixel of a corner has it.
inline constexpr QRgb kCornerKey = 0xFFFF00FF;

// The left page of an open album: leather cover edge on the outer three sides, ivory paper with
// grain, and the shadow of the spine along the right edge (the viewer mirrors it for the right
// page). Sized so that a 1920 x 1080 screen shows it nearly unscaled.
QImage makePageBackground(int width = 960, int height = 1040);

// A black paper photo corner for the given corner of a photo, size x size pixels, light falling
// from the top left. Everything outside the pocket is kCornerKey, the bottom-left pixel included.
QImage makePhotoCorner(Corner corner, int size = 48);

// The skin's file names in the order the viewer checks them.
QStringList skinFileNames();

// Writes the five skin bitmaps (24-bit BMP) into folder, creating it. Returns false and sets
// error when a file cannot be written.
bool writeSkin(const QString& folder, QString* error);

} // namespace mrl::skingen
