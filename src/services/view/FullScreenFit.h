// Where a photo goes in the full-screen view: as large as the window allows with its aspect
// ratio kept, centred; small photos are enlarged the same way.
#pragma once

#include <QRect>
#include <QSize>

namespace mrl {

// The photo's rectangle in a client area of `client`. With A = width / height as a double,
// a landscape photo takes the client width and the height width / A, a portrait or square
// one the client height and the width height * A, each truncated; when that overflows the
// other side, that side is taken instead. The corner is ((CW - w) div 2, (CH - h) div 2).
// An empty photo or client gives an empty rectangle.
QRect fullScreenPhotoRect(QSize photo, QSize client);

} // namespace mrl
