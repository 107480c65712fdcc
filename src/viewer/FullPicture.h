// The full-screen window's picture control: the photo fitted to the control and centred on
// black, scaled smoothly once per size; zoomed with the wheel or the window's keys and moved
// by dragging with the left button when it is larger than the screen.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include "services/picture/PictureLoader.h"
#include "services/view/PhotoZoom.h"
#include "services/view/ZoomDecoding.h"

class FullPicture : public QWidget {
    Q_OBJECT

public:
    explicit FullPicture(QWidget* parent = nullptr);

    // The photo as decoded (perhaps reduced) with its own size, which alone decides where it
    // is drawn. Shown fitted; `fitted` is the photo already scaled to its fitted place, when
    // prepared in advance for the control's size (else it is scaled when first drawn).
    void setPhoto(mrl::ShownPicture photo, QImage fitted = QImage());
    // The photo shown decoded sharper, for zooming; ignored when it is of another photo size.
    void setZoomPicture(mrl::ZoomPicture sharper);
    // Releases the photo; the control shows black only.
    void clear();
    const QImage& photo() const { return photo_.image; }
    QSize photoFullSize() const { return photo_.fullSize; }
    bool hasZoomPicture() const { return !zoomLevels_.empty(); }
    // Where the photo is drawn fitted at the control's present size.
    QRect photoRect() const;
    // Where the whole photo lies now, fitted or zoomed, in the control's pixels.
    QRectF shownPlace() const { return zoom_.placement(); }
    const mrl::PhotoZoom& zoom() const { return zoom_; }

    // Zoom by one step in or out around the control's centre, to 100 % (one photo pixel per
    // device pixel) or back to the fitted view.
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    void zoomToFit();

    // Device pixels per pixel of the control, when not the screen's (tests of HiDPI screens).
    void setDevicePixelRatioForTesting(qreal ratio);

signals:
    void doubleClicked();
    // Zoomed past the detail of the decoded photo: a sharper decoding would show more.
    void sharperPictureWanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    qreal deviceRatio() const;
    void resetZoom();
    void zoomChanged(bool changed);
    void paintFitted(QPainter& painter, qreal ratio);
    void paintZoomed(QPainter& painter, qreal ratio);
    // The copy of the photo to draw `deviceWidth` device pixels wide from.
    const QImage& zoomSource(double deviceWidth) const;
    QPointF centre() const;

    mrl::ShownPicture photo_;
    std::vector<QImage> zoomLevels_; // the photo decoded sharper, once zooming needed it
    QImage scaled_;                  // the fitted photo at the size last drawn
    mrl::PhotoZoom zoom_;
    QImage zoomed_;        // the visible part of a reduced zoomed photo, as last drawn
    QRectF zoomedPlace_;   // the place it was drawn for
    qint64 zoomedKey_ = 0; // and the picture it came from
    qreal ratioForTesting_ = 0;
    bool sharperWanted_ = false; // asked for once per photo
    bool dragging_ = false;
    QPointF dragFrom_;
};
