// A photo's EXIF block parsed by libexif the one way this program reads it: entries taken as
// written, never repaired or completed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <libexif/exif-data.h>

namespace mrl {

struct ExifDataRelease {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPointer = std::unique_ptr<ExifData, ExifDataRelease>;

// The block at `payload` ("Exif\0\0" and a TIFF block) parsed; null when libexif could not
// make its data object. A damaged block gives what could be read of it.
ExifDataPointer parseExifBlock(const std::uint8_t* payload, std::size_t size);

} // namespace mrl
