// Collects every row of a streamed picture into one QImage::Format_RGB888 image, turned
// upright and converted to sRGB at the end.
#pragma once

#include <algorithm>
#include <cstdint>

#include <QImage>
#include <QSize>

#include "services/picture/PictureLoader.h"

namespace mrl {

class WholeImageSink : public PictureRowSink {
public:
    // Takes a picture of any size.
    WholeImageSink() = default;
    // Takes a picture of exactly this size and declines any other.
    explicit WholeImageSink(QSize only) : only_(only) {}

    // Declines an empty picture, and one there is no memory for (the image stays null).
    bool begin(QSize size) override {
        if (size.isEmpty() || (only_.isValid() && size != only_))
            return false;
        image_ = QImage(size, QImage::Format_RGB888);
        return !image_.isNull();
    }
    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    bool takeColorTransform(const ColorTransformPointer& transform) override {
        transform_ = transform;
        return true;
    }
    bool wantsRow(int) const override { return true; }
    void row(int y, const std::uint8_t* rgb) override {
        std::copy_n(rgb, static_cast<size_t>(image_.width()) * 3, image_.scanLine(y));
    }
    QImage take() {
        if (transform_ && !image_.isNull())
            transform_->convert(image_);
        return uprightImage(std::move(image_), orientation_);
    }

private:
    QSize only_;
    Orientation orientation_ = Orientation::Upright;
    ColorTransformPointer transform_;
    QImage image_;
};

} // namespace mrl
