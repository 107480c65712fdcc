// Pictures of special kinds for the picture loader's tests: JPEG files in every colour
// layout and sampling a camera or an editor writes, and hand-made file headers.
#pragma once

#include <QByteArray>
#include <QImage>

namespace mrl::test {

enum class JpegKind {
    Baseline420,
    Restarts420, // with restart markers every few blocks
    Baseline422,
    Baseline440,
    Baseline444,
    Greyscale,
    Progressive420,
    Progressive444,
    CmykAdobe, // inverted CMYK with Adobe's marker, as Photoshop writes it
    YcckAdobe, // the same, colour-transformed
    CmykPlain, // ink amounts as they are, no Adobe marker
};

const char* jpegKindName(JpegKind kind);

// The picture as a JPEG file of that kind. CMYK kinds use a plain RGB-to-CMYK split.
QByteArray encodeJpeg(const QImage& image, JpegKind kind, int quality = 92);

// A valid small JPEG whose frame header claims width x height.
QByteArray jpegClaiming(int width, int height);

// A 24-bit Windows bitmap header claiming width x height, with no pixel data after it.
QByteArray bitmapHeaderClaiming(int width, int height);

// A detailed picture (scenery with per-pixel colour noise), so that every decoding step
// leaves its trace in the pixels.
QImage detailedPicture(int width, int height, quint32 seed);

} // namespace mrl::test
