#include "viewer/FullPicture.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "services/view/FullScreenFit.h"
#include "services/view/PhotoPreparer.h"

FullPicture::FullPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FullPicture::setPhoto(mrl::ShownPicture photo, QImage fitted) {
    photo_ = std::move(photo);
    zoomLevels_.clear();
    scaled_ = std::move(fitted);
    zoomed_ = QImage();
    sharperWanted_ = false;
    resetZoom();
    update();
}

void FullPicture::setZoomPicture(mrl::ZoomPicture sharper) {
    if (sharper.fullSize != photo_.fullSize || sharper.levels.empty())
        return;
    zoomLevels_ = std::move(sharper.levels);
    zoomed_ = QImage();
    if (!zoom_.isFitted())
        update();
}

void FullPicture::clear() {
    setPhoto({});
}

QRect FullPicture::photoRect() const {
    return mrl::fullScreenPhotoRect(photo_.fullSize, size());
}

void FullPicture::setDevicePixelRatioForTesting(qreal ratio) {
    ratioForTesting_ = ratio;
    resetZoom();
}

qreal FullPicture::deviceRatio() const {
    return ratioForTesting_ > 0 ? ratioForTesting_ : devicePixelRatioF();
}

void FullPicture::resetZoom() {
    zoom_ = mrl::PhotoZoom(photo_.fullSize, size(), deviceRatio());
    dragging_ = false;
    unsetCursor();
}

QPointF FullPicture::centre() const {
    return QPointF(width() / 2.0, height() / 2.0);
}

void FullPicture::zoomIn() {
    zoomChanged(zoom_.zoomBy(mrl::PhotoZoom::kStepFactor, centre()));
}

void FullPicture::zoomOut() {
    zoomChanged(zoom_.zoomBy(1.0 / mrl::PhotoZoom::kStepFactor, centre()));
}

void FullPicture::zoomToActualSize() {
    zoomChanged(zoom_.zoomTo(1.0, centre()));
}

void FullPicture::zoomToFit() {
    zoomChanged(zoom_.fit());
}

void FullPicture::zoomChanged(bool changed) {
    if (!changed)
        return;
    setCursor(zoom_.canPan() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
    // The screen-size decoding holds this many device pixels per photo pixel; zoomed further,
    // only the photo at full resolution shows the detail.
    const double decodedScale =
        photo_.fullSize.width() > 0 ? double(photo_.image.width()) / photo_.fullSize.width() : 1;
    if (!sharperWanted_ && !hasZoomPicture() && zoom_.scale() > decodedScale * 1.001 &&
        photo_.image.size() != photo_.fullSize) {
        sharperWanted_ = true;
        emit sharperPictureWanted();
    }
}

void FullPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resetZoom();
}

void FullPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (photo_.image.isNull())
        return;
    const qreal ratio = deviceRatio();
    if (zoom_.isFitted())
        paintFitted(painter, ratio);
    else
        paintZoomed(painter, ratio);
}

void FullPicture::paintFitted(QPainter& painter, qreal ratio) {
    const QRect target = photoRect();
    if (target.isEmpty())
        return;
    // Scaling a large photo smoothly takes a moment: done once, not at every repaint. It is
    // scaled to the screen's device pixels, so a HiDPI screen shows all of its detail.
    const QSize device = (QSizeF(target.size()) * ratio).toSize();
    if (scaled_.size() != device || scaled_.devicePixelRatio() != ratio)
        scaled_ = mrl::fittedPhoto(photo_, {QSize(), size(), ratio});
    painter.drawImage(target.topLeft(), scaled_);
}

const QImage& FullPicture::zoomSource(double deviceWidth) const {
    // The smallest copy at least as wide as the photo is drawn; else the widest there is.
    const QImage* best = &photo_.image;
    for (const QImage& level : zoomLevels_) {
        const bool bestTooSmall = best->width() < deviceWidth * (1 - 1e-9);
        if ((bestTooSmall && level.width() > best->width()) ||
            (level.width() >= deviceWidth * (1 - 1e-9) && level.width() < best->width()))
            best = &level;
    }
    return *best;
}

void FullPicture::paintZoomed(QPainter& painter, qreal ratio) {
    const QRectF place = zoom_.placement();
    const QRectF visible = place.intersected(QRectF(rect()));
    if (visible.isEmpty())
        return;
    const QImage& source = zoomSource(place.width() * ratio);
    const double perLogicalX = source.width() / place.width();
    const double perLogicalY = source.height() / place.height();
    const QRectF from((visible.x() - place.x()) * perLogicalX,
                      (visible.y() - place.y()) * perLogicalY, visible.width() * perLogicalX,
                      visible.height() * perLogicalY);
    const QSize device = (visible.size() * ratio).toSize();
    if (from.width() <= device.width() * 2.0 * (1 + 1e-9)) {
        // Reduced to no less than half, enlarged, or at 100 % (where the place lies on whole
        // device pixels and each photo pixel lands on one device pixel unchanged):
        // interpolated between the pixels of a copy already averaged down to this size.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(visible, source, from);
        return;
    }
    // Reduced further, with no copy averaged down far enough: averaged over the photo pixels
    // each device pixel covers, not sampled, so fine detail does not shimmer. Only the visible
    // part is scaled, once per place.
    if (zoomed_.isNull() || zoomedPlace_ != place || zoomedKey_ != source.cacheKey() ||
        zoomed_.size() != device) {
        const QRect part = from.toRect().intersected(source.rect());
        const QImage view(source.constBits() + qsizetype(part.y()) * source.bytesPerLine() +
                              qsizetype(part.x()) * (source.depth() / 8),
                          part.width(), part.height(), source.bytesPerLine(), source.format());
        zoomed_ = view.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        zoomed_.setDevicePixelRatio(ratio);
        zoomedPlace_ = place;
        zoomedKey_ = source.cacheKey();
    }
    painter.drawImage(visible.topLeft(), zoomed_);
}

void FullPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void FullPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !zoom_.canPan())
        return QWidget::mousePressEvent(event);
    event->accept();
    dragging_ = true;
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void FullPicture::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    event->accept();
    const QPointF at = event->position();
    if (zoom_.panBy(at - dragFrom_))
        update();
    dragFrom_ = at;
}

void FullPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    dragging_ = false;
    setCursor(zoom_.canPan() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void FullPicture::wheelEvent(QWheelEvent* event) {
    event->accept();
    // One notch is 120; touchpads send parts of it, which zoom by the same part of a step.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const double factor = std::pow(mrl::PhotoZoom::kStepFactor, delta / 120.0);
    zoomChanged(zoom_.zoomBy(factor, event->position()));
}
