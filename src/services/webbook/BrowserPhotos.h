// Photos in the web book's enlarged view: browsers show JPEG, PNG, WebP and bitmaps from the
// album folder itself, but most cannot show HEIC, HEIF or AVIF; for those the book carries a
// JPEG made from the photo, upright and in true colours.
#pragma once

#include <set>

#include <QString>

namespace mrl {

// The longest side of a stand-in, in pixels: sharp on any screen, small enough for a phone.
inline constexpr int kBrowserPhotoLongestSide = 4096;
inline const QString kWebBookPhotosFolderName = QStringLiteral("photos");

// Whether browsers show the photo's own file.
bool browsersShow(const QString& photoPath);

// The stand-in's file name for the photo as it is now (its path, size and modification time),
// so an edited photo gets a new one.
QString browserPhotoFileName(const QString& photoPath);

// Makes the stand-in `fileName` in `folder` unless it is there; written atomically. Throws
// AppError when the photo cannot be read or the file cannot be written.
void makeBrowserPhoto(const QString& photoPath, const QString& folder, const QString& fileName);

// Removes stand-ins in `folder` that are not in `used`, and nothing else.
void removeUnusedBrowserPhotos(const QString& folder, const std::set<QString>& used);

} // namespace mrl
