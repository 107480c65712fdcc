// Fuzzes the HEIF reader (HEIC and AVIF) on every way a photo is read: rows for a page, a
// thumbnail, a fitted preview.
#include "PictureFuzzing.h"
#include "services/picture/HeifStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return mrl::fuzz::readPhoto(mrl::streamHeif, data, size);
}
