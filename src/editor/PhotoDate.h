// Setting a photo's date and time from the editor's pickers, or from the camera's own record.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace mrl {

// Sets the photo's modification time (only that) to `date` at `time` in local time, in the
// two-second steps of the stored form. False, changing nothing, when the year lies outside
// 1980 to 2107 or the file cannot be written (its mode bits say read-only, or it cannot be
// opened for writing).
bool setPhotoDateTime(const QString& path, QDate date, QTime time);

// What taking the camera's dates did to a list of photos.
struct CameraDatesOutcome {
    int set = 0;         // photos whose time is now the camera's
    int withoutDate = 0; // no camera date (no JPEG, no EXIF block, no usable date)
    int notSet = 0;      // a camera date that could not be applied (read-only, before 1980)
};

// Gives every photo of `paths` its camera date (cameraDateOf) as its modification time,
// through setPhotoDateTime; the others are left as they are.
CameraDatesOutcome takeCameraDates(const QStringList& paths);

} // namespace mrl
