// When a photo was taken, as the camera wrote it into the photo's EXIF block.
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace mrl {

// The EXIF DateTimeOriginal of the photo at `path` (JPEG, HEIC/HEIF/AVIF, WebP or PNG), else
// its DateTime, as a local date-time (cameras write the clock's local time, without a zone).
// None for a bitmap, a file that cannot be read, has no EXIF block, or whose dates are empty,
// damaged or no real date
// ("0000:00:00 00:00:00", 31 February).
std::optional<QDateTime> cameraDateOf(const QString& path);

// A date in the EXIF form "YYYY:MM:DD HH:MM:SS" (a trailing NUL or blank allowed); none for
// anything else.
std::optional<QDateTime> parseExifDateTime(const QByteArray& text);

} // namespace mrl
