// Reading a photo for the full-screen view at no more than the screen needs.
#pragma once

#include <QSize>
#include <QString>

#include "services/PictureLoader.h"

namespace mrl {

// The photo for a full-screen view on a screen of `screen`: the files loadEnlargedPhoto takes,
// with its errors, but a JPEG decoded only as large as its place on that screen needs (see
// loadPictureToShow). The place itself is computed from fullSize, as for the whole photo.
ShownPicture loadFullScreenPhoto(const QString& path, QSize screen);

} // namespace mrl
