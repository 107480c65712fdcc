// Two camera-sized photos shared by the decoding and page benchmarks.
#pragma once

#include <QStringList>

namespace mrl::bench {

inline constexpr int kLargePhotoWidth = 6000;
inline constexpr int kLargePhotoHeight = 4000;

// Paths of two different photo-like 6000 x 4000 JPEG files (24 megapixels each), written on
// the first call into a temporary folder that is removed when the process ends. Throws
// std::runtime_error when they cannot be written.
const QStringList& largePhotoPair();

// The same two photos as a phone stores them when held upright: the same pixels with an EXIF
// Orientation that turns them (6 for the first, 8 for the second), so upright they are
// 4000 x 6000.
const QStringList& orientedPhotoPair();

} // namespace mrl::bench
