// Fuzzes the PNG reader on every way a photo is read: rows for a page, a thumbnail, a
// fitted preview.
#include "PictureFuzzing.h"
#include "services/picture/PngStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return mrl::fuzz::readPhoto(mrl::streamPng, data, size);
}
