// One side of a page as the photo is read: the photo upright and fitted into its box,
// everything else of the box fuchsia (left out when the box is drawn onto the page). Rows of
// the photo that the nearest-neighbour mapping does not pick are never asked for.
#pragma once

#include <QImage>

#include "services/picture/PictureLoader.h"
#include "services/picture/UprightRows.h"

namespace mrl {

class PhotoSide : public PictureRowSink {
public:
    // `box` is reused between pages; it is made the box's size in device pixels, `boxSize`
    // being logical and `ratio` device pixels per logical one.
    PhotoSide(QImage& box, QSize boxSize, double ratio = 1.0);

    void setOrientation(Orientation orientation) override { orientation_ = orientation; }
    // Only the pixels the box shows are converted.
    bool takeColorTransform(const ColorTransformPointer& transform) override {
        transform_ = transform;
        return true;
    }
    bool begin(QSize size) override;
    bool wantsRow(int y) const override;
    void row(int y, const std::uint8_t* rgb) override;

    // Whether the photo is drawn at all: photos narrower or lower than 2 pixels are not.
    bool drawn() const { return drawn_; }
    // The photo's drawn size, upright, in logical pixels.
    QSize fitted() const { return fitted_; }

private:
    QImage& box_;
    QSize boxSize_;
    double ratio_;
    Orientation orientation_ = Orientation::Upright;
    ColorTransformPointer transform_;
    bool drawn_ = false;
    QSize fitted_;
    UprightRows placement_; // where each stored row lands in the box
};

} // namespace mrl
