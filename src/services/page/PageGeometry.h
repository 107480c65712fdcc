// Where things go on an album page: the photo boxes, a photo's fitted size and place, the
// corner pieces and the centred text. Plain functions of their inputs.
#pragma once

#include <array>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "services/settings/SettingsTable.h"

namespace mrl {

// The six layout distances of the settings file, in pixels; each starts as the settings
// table's value for a file that does not hold it.
struct PageLayout {
    int top = settings::kLayoutTop.fallback;           // page top to the boxes
    int bottom = settings::kLayoutBottom.fallback;     // boxes to the page bottom
    int outer = settings::kLayoutOuter.fallback;       // page edge to a box
    int inner = settings::kLayoutInner.fallback;       // centre line to a box
    int overhang = settings::kLayoutOverhang.fallback; // corner pieces' reach past the photo
    // The date line ends this far below the top; the caption starts this far above the bottom.
    int text = settings::kLayoutText.fallback;
};

// Both boxes' size: W div 2 - outer - inner by H - top - bottom.
QSize photoBoxSize(QSize page, const PageLayout& layout);
// Top-left corner of the left (side 0) or right (side 1) box.
QPoint photoBoxOrigin(QSize page, const PageLayout& layout, int side);

// A landscape photo gets the box width, a portrait or square one the box height; the scale is
// a quotient in extended precision stored as a double, each product formed in extended
// precision and rounded to the nearest integer, halves to even.
QSize fittedPhotoSize(QSize photo, QSize box);

// The fitted photo's rectangle inside its box (box coordinates, it may reach outside the box,
// where it is cut); the odd pixel of the leftover goes where these divisions put it.
QRect photoRectInBox(QSize fitted, QSize box);

// The photo's top-left corner as the corner pieces reckon it, in page coordinates.
QPoint cornerAnchor(QPoint boxOrigin, QSize box, QSize fitted);

// Top-left corners of the four corner pieces (11, 12, 21, 22), each of its own size.
std::array<QPoint, 4> cornerPiecePositions(QPoint anchor, QSize fitted, int overhang,
                                           const std::array<QSize, 4>& pieceSizes);

// x of a text of `width` centred on the left (side 0) or right (side 1) page half.
int centredTextX(int pageWidth, int side, int width);

// A logical distance or place in device pixels at `ratio` device pixels per logical pixel
// (nearest, so ratio 1 changes nothing). Rectangles map their edges, so rectangles that meet
// still meet.
int toDevice(int logical, double ratio);
QPoint toDevice(QPoint logical, double ratio);
QRect toDevice(QRect logical, double ratio);

// Nearest-neighbour mapping of a stretch: the source index that target index `target` of
// `targetLength` takes from a source of `sourceLength` (centre sampling).
inline int stretchSource(int target, int targetLength, int sourceLength) {
    return static_cast<int>((2 * static_cast<long long>(target) + 1) * sourceLength /
                            (2 * static_cast<long long>(targetLength)));
}

} // namespace mrl
