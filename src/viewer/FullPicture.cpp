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
    // Scaling a large photo smoothly takes a moment: done once, not at every repaint.
    if (scaled_.size() != target.size())
        scaled_ =
            photo_.image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target.topLeft(), scaled_);
}

void FullPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
