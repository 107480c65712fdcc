/*
 * Fits a photo into the client area by its longer side first, then by the other side if the result
 * would overflow, and centres what comes out.
 */
#include "services/view/FullScreenFit.h"

namespace mrl {
namespace {

// Truncation toward zero, as the sizes are always positive here.
int truncated(double value) {
    return static_cast<int>(value);
}

} // namespace

QRect fullScreenPhotoRect(QSize photo, QSize client) {
    // Returning here also keeps a zero height out of the divisions below.
    if (photo.isEmpty() || client.isEmpty())
        return {};
    const int clientWidth = client.width();
    const int clientHeight = client.height();
    const double aspect = double(photo.width()) / double(photo.height());
    int width = 0;
    int height = 0;
    if (photo.width() > photo.height()) {
        width = clientWidth;
        height = truncated(clientWidth / aspect);
        // A 2000 x 1000 photo in a 1000 x 400 client first gets 1000 x 500, which is too high, so
        // it becomes 800 x 400 at (100, 0).
        if (height > clientHeight) {
            height = clientHeight;
            width = truncated(clientHeight * aspect);
        }
    } else {
        height = clientHeight;
        width = truncated(clientHeight * aspect);
        if (width > clientWidth) {
            width = clientWidth;
            height = truncated(clientWidth / aspect);
        }
    }
    return QRect((clientWidth - width) / 2, (clientHeight - height) / 2, width, height);
}

} // namespace mrl
