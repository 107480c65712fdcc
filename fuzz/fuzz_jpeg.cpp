// Fuzzes the JPEG decoding of the page, the thumbnails and the previews: any bytes give a
// picture or an AppError, never a crash, and what comes out keeps the promises the callers
// rely on (rows in order and only those asked for; a reduced picture no smaller than asked,
// never above full size). Each input goes one of the three ways, chosen by its length, so
// that one input costs one decoding.
#include <cstdint>

#include <QImage>
#include <QSize>
#include <QString>

#include "PictureFuzzing.h"
#include "platform/AppError.h"
#include "services/picture/JpegStream.h"
#include "services/picture/PictureLoader.h"

namespace {
using mrl::fuzz::check;
using mrl::fuzz::InputFile;
using mrl::fuzz::SparseRows;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile file;
    const QString& path = file.hold(data, size);
    // Small boxes, as on a page, in the editor's preview and for a thumbnail.
    const QSize box(8 + static_cast<int>(size % 89), 6 + static_cast<int>(size % 53));
    try {
        switch (size % 3) {
        case 0: {
            SparseRows rows(1 + static_cast<int>(size % 7));
            mrl::streamJpeg(path, rows);
            break;
        }
        case 1: {
            const QImage scaled = mrl::decodeJpegScaled(path, box);
            check(scaled.isNull() || scaled.format() == QImage::Format_RGB888);
            break;
        }
        default: {
            const mrl::ShownPicture shown = mrl::decodeJpegToShow(path, box);
            const QSize fitted = shown.fullSize.scaled(box, Qt::KeepAspectRatio);
            check(shown.image.isNull() || (shown.image.width() <= shown.fullSize.width() &&
                                           shown.image.height() <= shown.fullSize.height() &&
                                           (shown.image.size() == shown.fullSize ||
                                            (shown.image.width() >= fitted.width() &&
                                             shown.image.height() >= fitted.height()))));
            break;
        }
        }
    } catch (const mrl::AppError&) {
    }
    return 0;
}
