// Photos as phones, cameras and the web make them, written at test time by the real encoders
// (heif-enc, cwebp, img2webp, ImageMagick, exiftool, and libheif's own encoders), and the
// colour profile a phone's photos carry.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace mrl::test {

// Runs `program` with `arguments` in `folder`; empty when it ran and succeeded, otherwise what
// went wrong (not installed, failed with its error output).
QString runTool(const QString& program, const QStringList& arguments, const QString& folder);

// A picture of four flat blocks: top left, top right, bottom left, bottom right in
// kQuadrantColors' order, so that a turned or mirrored picture shows at once.
extern const QColor kQuadrantColors[4];
QImage quadrantPicture(int width, int height);

// The colours at the centres of an upright picture's four quadrants, in kQuadrantColors'
// order.
struct Quadrants {
    QColor colors[4];
};
Quadrants quadrantsOf(const QImage& image);
// The largest difference of any channel between two sets of quadrants.
int largestDifference(const Quadrants& a, const Quadrants& b);
Quadrants quadrantsOf(const QColor (&colors)[4]);

// A Display P3 ICC profile (P3 primaries, D65, the sRGB tone curve), as phones embed it.
QByteArray displayP3Profile();
// The colour lcms2 gives for `color` in Display P3, in sRGB.
QColor displayP3ToSrgb(const QColor& color);

// The picture encoded by libheif (x265) into a HEIC file whose own properties (irot, imir) say
// it is shown turned or mirrored as EXIF's `orientation` (1 to 8) would say. Empty when libheif
// could not encode.
QByteArray heifWithOrientation(const QImage& stored, int orientation);

// The PNG of a grey picture of width x height, all black, deflated in one IDAT: a few hundred
// kilobytes that stand for hundreds of megabytes of pixels.
QByteArray pngBomb(int width, int height, bool interlaced);

// A PNG file with only a header declaring width x height (RGB, 8 bits), followed by `junk`
// bytes of an IDAT chunk.
QByteArray pngClaiming(int width, int height, int junk);

} // namespace mrl::test
