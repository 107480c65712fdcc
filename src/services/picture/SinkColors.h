// How a decoder hands a photo's colour profile to its sink: offered first, and where the sink
// declines, applied by the decoder to each row it delivers.
#pragma once

#include <cstdint>
#include <vector>

#include "services/picture/ColorTransform.h"
#include "services/picture/PictureLoader.h"

namespace mrl {

class SinkColors {
public:
    // Offers `transform` (null: the photo has no profile) to `sink`; before sink.begin.
    SinkColors(PictureRowSink& sink, ColorTransformPointer transform, int width) : sink_(sink) {
        if (transform && !sink.takeColorTransform(transform)) {
            transform_ = std::move(transform);
            converted_.resize(static_cast<std::size_t>(width) * 3);
        }
    }
    // Delivers row y, converted when the sink left that to the decoder.
    void row(int y, const std::uint8_t* rgb) {
        if (transform_) {
            transform_->convert(rgb, converted_.data(), converted_.size() / 3);
            rgb = converted_.data();
        }
        sink_.row(y, rgb);
    }

private:
    PictureRowSink& sink_;
    ColorTransformPointer transform_;
    std::vector<std::uint8_t> converted_;
};

} // namespace mrl
