#include "services/FullScreenPhoto.h"

#include "services/EnlargedPhoto.h"

namespace mrl {

ShownPicture loadFullScreenPhoto(const QString& path, QSize screen) {
    if (IsJpegFile(path))
        return loadPictureToShow(path, screen);
    // Everything but a JPEG goes through the enlarged photo's own checks; what passes them is
    // a bitmap, which is read in full anyway.
    ShownPicture photo;
    photo.image = loadEnlargedPhoto(path);
    photo.fullSize = photo.image.size();
    return photo;
}

} // namespace mrl
