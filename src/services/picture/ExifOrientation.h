// How a camera's stored pixels are turned to show the photo upright: the Orientation of the
// photo's EXIF block, read with libexif, and the mapping between stored and upright pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QSize>

namespace mrl {

// The eight EXIF values, named by what the stored picture needs to stand upright.
enum class Orientation {
    Upright = 1,
    MirroredLeftRight = 2,
    Turned180 = 3,
    MirroredTopBottom = 4,
    Transposed = 5,
    TurnedRight = 6, // a phone held upright: the stored picture lies on its left side
    Transversed = 7,
    TurnedLeft = 8,
};

// Where an upright pixel comes from in the stored picture: with `swapsSides` an upright
// column is a stored row (and an upright row a stored column); the stored row or column index
// counts from the other end when reversed.
struct StoredAxes {
    bool swapsSides = false;
    bool rowsReversed = false;
    bool columnsReversed = false;
};
StoredAxes storedAxes(Orientation orientation);

// The Orientation in the payload of a JPEG APP1 marker ("Exif\0\0" and a TIFF block).
// Upright for any other marker, a block without the tag, a value outside 1 to 8, or a damaged
// block: a photo whose EXIF cannot be trusted is shown as stored.
Orientation exifOrientation(const std::uint8_t* payload, std::size_t size);

// The picture's size upright, from its stored size (and back: the same swap).
QSize uprightSize(QSize stored, Orientation orientation);

// The stored picture turned upright; the same image when nothing needs turning.
QImage uprightImage(const QImage& stored, Orientation orientation);

} // namespace mrl
