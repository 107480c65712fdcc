// Setting a photo's date and time from the editor's pickers.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace mrl {

// Sets the photo's modification time (only that) to `date` at `time` in local time, in the
// two-second steps of the stored form. False, changing nothing, when the year lies outside
// 1980 to 2107 or the file cannot be written (its mode bits say read-only, or it cannot be
// opened for writing).
bool setPhotoDateTime(const QString& path, QDate date, QTime time);

} // namespace mrl
