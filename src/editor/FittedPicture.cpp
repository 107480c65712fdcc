// The preview control.
#include "editor/FittedPicture.h"

#include <QPainter>
#include <QScreen>

#include "services/picture/PictureLoader.h"

namespace mrl {

void FittedPicture::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

QSize FittedPicture::showPictureFile(const QString& path) {
    ShownPicture shown = loadPictureToShow(path, largestArea());
    setPicture(shown.image);
    return shown.fullSize;
}

// The control grows with its window and splitters, but never past the screen: a picture decoded
// for the screen's size in device pixels stays sharp at every size without being read again,
// and still takes a few megabytes where a full decoding of a huge photo takes a gigabyte.
QSize FittedPicture::largestArea() const {
    const QScreen* shown = screen();
    if (shown == nullptr)
        return QSize(); // nothing to measure: full size
    return shown->size() * shown->devicePixelRatio();
}

QRect FittedPicture::fittedRect(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSize fitted = picture.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
                 fitted);
}

void FittedPicture::paintEvent(QPaintEvent*) {
    const QRect target = fittedRect(picture_.size(), size());
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
}

} // namespace mrl
