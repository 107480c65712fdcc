/*
 * Picks the half of a page under a point, recognises the placeholder photo by its file name, and
 * loads a photo for enlarging. Both loaders run the same extension check before they call the
 * picture loader, so a refused name never reaches it.
 */
#include "services/view/EnlargedPhoto.h"

#include <QFileInfo>

#include "platform/AppError.h"
#include "services/picture/PictureKind.h"
#include "services/picture/PictureLoader.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {

std::optional<int> pageHalfAt(QSize page, QPoint point) {
    // The division drops the remainder: a page 101 wide has its middle at 50, so x = 49 gives 0, x
    // = 51 gives 1 and x = 50 gives nothing.
    const int middle = page.width() / 2;
    if (point.y() <= 0 || point.y() >= page.height())
        return std::nullopt;
    if (point.x() > 0 && point.x() < middle)
        return 0;
    if (point.x() > middle && point.x() < page.width())
        return 1;
    return std::nullopt;
}

bool isPlaceholderPhoto(const QString& path) {
    return SysDocs::LowerCaseRu(QFileInfo(path).fileName()) == QLatin1String("empty.bmp");
}

namespace {

// Only photos of a kind the program reads are enlarged; anything else is refused by its
// extension.
void checkEnlargeableExtension(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    // The Bitmap kind alone does not prove a ".bmp" name, so the extension is compared too. A
    // Bitmap-kind name without a dot has an empty extension and is refused as "(.)".
    if (pictureKindOf(path) == PictureKind::Bitmap &&
        SysDocs::LowerCaseRu(extension) != QLatin1String("bmp"))
        throw AppError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

} // namespace

QImage loadEnlargedPhoto(const QString& path) {
    checkEnlargeableExtension(path);
    return loadPicture(path);
}

ShownPicture loadFullScreenPhoto(const QString& path, QSize screen) {
    checkEnlargeableExtension(path);
    return loadPictureToShow(path, screen);
}

} // namespace mrl
