#include "viewer/FullPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "services/view/FullScreenFit.h"

FullPicture::FullPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FullPicture::setPhoto(mrl::ShownPicture photo) {
    photo_ = std::move(photo);
    scaled_ = QImage();
    update();
}

void FullPicture::clear() {
    setPhoto({});
}

QRect FullPicture::photoRect() const {
    return mrl::fullScreenPhotoRect(photo_.fullSize, size());
}

void FullPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect target = photoRect();
    if (target.isEmpty())
        return;
    // Scaling a large photo smoothly takes a moment: done once, not at every repaint. It is
    // scaled to the screen's device pixels, so a HiDPI screen shows all of its detail.
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(target.size()) * ratio).toSize();
    if (scaled_.size() != device) {
        scaled_ = photo_.image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(target.topLeft(), scaled_);
}

void FullPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
