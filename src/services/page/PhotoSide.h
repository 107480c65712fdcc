// One side of a page as the photo is read: the photo fitted into its box, everything else of
// the box fuchsia (left out when the box is drawn onto the page). Rows of the photo that the
// nearest-neighbour mapping does not pick are never asked for.
#pragma once

#include <vector>

#include <QImage>

#include "services/picture/PictureLoader.h"

namespace mrl {

class PhotoSide : public PictureRowSink {
public:
    // `box` is reused between pages; it is made the box's size.
    PhotoSide(QImage& box, QSize boxSize);

    bool begin(QSize size) override;
    bool wantsRow(int y) const override;
    void row(int y, const std::uint8_t* rgb) override;

    // Whether the photo is drawn at all: photos narrower or lower than 2 pixels are not.
    bool drawn() const { return drawn_; }
    QSize fitted() const { return fitted_; }

private:
    QImage& box_;
    QSize boxSize_;
    bool drawn_ = false;
    QSize fitted_;
    int firstRow_ = 0;              // first box row the photo covers
    std::vector<int> rowSource_;    // photo row of each covered box row
    std::vector<bool> rowWanted_;   // per photo row
    int firstColumn_ = 0;           // first box column the photo covers
    std::vector<int> columnSource_; // photo column of each covered box column
    std::size_t nextRow_ = 0;       // index into rowSource_
};

} // namespace mrl
