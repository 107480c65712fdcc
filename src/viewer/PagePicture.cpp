#include "viewer/PagePicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/StartupTrace.h"

PagePicture::PagePicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PagePicture::clear() {
    picture_ = QImage();
    update();
}

void PagePicture::setPage(const QImage& page) {
    if (picture_.isNull() || picture_.devicePixelRatio() != page.devicePixelRatio()) {
        // Made at the page's size: during start-up the control has not got its final size.
        picture_ = QImage(page.size(), QImage::Format_RGB32);
        picture_.setDevicePixelRatio(page.devicePixelRatio());
        picture_.fill(Qt::white);
    }
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, page);
    painter.end();
    pageAwaitsPaint_ = true;
    update();
}

void PagePicture::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    mrl::markStartupOnce("first page painted");
    if (pageAwaitsPaint_) {
        pageAwaitsPaint_ = false;
        emit pagePainted();
    }
}

void PagePicture::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button's double click enlarges; the others have no meaning here.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

void PagePicture::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), event->position().toPoint());
    event->accept();
}
