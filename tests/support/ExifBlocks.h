// Camera photos made in the test: JPEG files carrying a small EXIF block written here (the
// orientation, the dates), or any bytes in its place, and pictures stored sideways the way a
// camera stores them for each orientation.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace mrl::test {

struct ExifFields {
    int orientation = 0;         // 0: no Orientation tag
    QByteArray dateTime;         // "YYYY:MM:DD HH:MM:SS" in the main directory; empty: none
    QByteArray dateTimeOriginal; // the same in the EXIF directory; empty: none
    bool littleEndian = false;   // "II" byte order instead of "MM"
};

inline ExifFields withOrientation(int orientation) {
    ExifFields fields;
    fields.orientation = orientation;
    return fields;
}

// The APP1 payload: "Exif\0\0" and a TIFF block with the fields given.
QByteArray exifPayload(const ExifFields& fields);

// `jpeg` with an APP1 marker holding `payload` right after its start-of-image marker.
QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload);

// `stored` as a JPEG file (quality 95) carrying `fields`.
QByteArray cameraJpeg(const QImage& stored, const ExifFields& fields);

// How a camera stores `upright` when it writes EXIF orientation `orientation` (1 to 8), from
// the tag's definition: where the stored picture's first row and first column lie upright.
QImage storedByCamera(const QImage& upright, int orientation);

// A picture of four solid quarters, one colour each (top left, top right, bottom left,
// bottom right), so that every turn and mirror shows.
QImage quarters(int width, int height);
inline const QColor kQuarterColors[4] = {QColor(220, 30, 30), QColor(30, 200, 40),
                                         QColor(30, 50, 220), QColor(240, 220, 20)};

// Whether `actual` is `expected` within what JPEG compression changes in a solid area.
bool nearColor(const QColor& actual, const QColor& expected);

} // namespace mrl::test
