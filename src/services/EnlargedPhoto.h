// The rules behind enlarging a photo of the page: which half of the page a point picks, the
// placeholder photo that stands for a blank place, and reading a photo for the full-screen view.
#pragma once

#include <optional>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace mrl {

// 0 for the left half (0 < x < W div 2), 1 for the right half (W div 2 < x < W), both with
// 0 < y < H; nothing for the middle column, the edges and the top row.
std::optional<int> pageHalfAt(QSize page, QPoint point);

// True when the file name (without its folder), lowered with LowerCaseRu, is "empty.bmp".
bool isPlaceholderPhoto(const QString& path);

// The photo in full: ".jpg" and ".jpeg" as JPEG, ".bmp" as a bitmap, letter case ignored.
// Throws AppError "Unknown picture file extension (.ext)" for any other extension, and the
// picture loader's errors (missing file, damaged picture, more than 300 megapixels).
QImage loadEnlargedPhoto(const QString& path);

} // namespace mrl
