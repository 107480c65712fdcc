// The preview control.
#include "editor/FittedPicture.h"

#include <QPainter>

namespace mrl {

void FittedPicture::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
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
