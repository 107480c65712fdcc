// Photos as phones store them, for the page benchmarks: the large JPEG pair with a Display P3
// profile, and one pair of 12-megapixel pictures as JPEG and as HEIC.
#pragma once

#include <QStringList>

namespace mrl::bench {

// largePhotoPair() with a Display P3 ICC profile in an APP2 marker of each file: the same
// pixels, read as P3 and converted to sRGB.
const QStringList& displayP3PhotoPair();

// Two different photo-like 4000 x 3000 pictures as JPEG files (quality 92, as the large pair).
const QStringList& jpegPhotoPair12mp();
// The same two pictures, decoded from those JPEGs, encoded as HEIC by libheif (x265, quality
// 85, as a phone's camera writes them).
const QStringList& heicPhotoPair12mp();

} // namespace mrl::bench
