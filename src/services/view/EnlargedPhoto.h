// The rules behind enlarging a photo of the page: which half of the page a point picks, the
// placeholder photo that stands for a blank place, and reading a photo for the full-screen view.
#pragma once

#include <optional>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include "services/picture/PictureLoader.h"

namespace mrl {

// 0 for the left half (0 < x < W div 2), 1 for the right half (W div 2 < x < W), both with
// 0 < y < H; nothing for the middle column, the edges and the top row.
std::optional<int> pageHalfAt(QSize page, QPoint point);

// True when the file name (without its folder), lowered with LowerCaseRu, is "empty.bmp".
bool isPlaceholderPhoto(const QString& path);

// The photo in full: ".jpg" and ".jpeg" as JPEG, ".png", ".webp", ".heic", ".heif" and ".avif"
// by their own readers, ".bmp" as a bitmap, letter case ignored.
// Throws AppError "Unknown picture file extension (.ext)" for any other extension, and the
// picture loader's errors (missing file, damaged picture, more than 300 megapixels).
QImage loadEnlargedPhoto(const QString& path);

// The same photo for a full-screen view on a screen of `screen`, with the same checks and
// errors, but a JPEG decoded only as large as its place on that screen needs (see
// loadPictureToShow). The place itself is computed from fullSize, as for the whole photo.
ShownPicture loadFullScreenPhoto(const QString& path, QSize screen);

} // namespace mrl
