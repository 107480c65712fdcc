// Soft focus for painted layers: out-of-focus flowers and background blossoms.
#pragma once

#include <QImage>

namespace mrl::photogen {

// Blurs a premultiplied ARGB picture in place with three box passes (close to a Gaussian of
// about the given radius).
void blurLayer(QImage& layer, int radius);

} // namespace mrl::photogen
