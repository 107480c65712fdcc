// Zoom and pan of the full-screen photo. The fitted view is the starting point and keeps the
// exact place the full-screen fit gives; zoomed, the photo is drawn at `scale` device pixels
// per photo pixel, moved so the point under the pointer stays put, and kept covering the
// screen wherever it is larger than the screen (centred where it is smaller). Positions are in
// the view's logical pixels, snapped to whole device pixels so that 100 % maps one photo pixel
// onto one device pixel.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace mrl {

class PhotoZoom {
public:
    // One wheel notch and one + or - key: the scale grows or shrinks by this factor.
    static constexpr double kStepFactor = 1.25;
    // The largest zoom: a photo pixel as eight device pixels (or the fitted scale, if larger).
    static constexpr double kMostScale = 8.0;

    PhotoZoom() = default;
    // A photo of `photo` pixels (upright, in full) in a view of `view` logical pixels on a
    // screen of `ratio` device pixels per logical pixel; starts fitted.
    PhotoZoom(QSize photo, QSize view, double ratio);

    bool isFitted() const { return fitted_; }
    // Device pixels per photo pixel.
    double scale() const;
    double fittedScale() const;
    // Where the whole photo lies in the view, in logical pixels: the full-screen fit exactly
    // while fitted.
    QRectF placement() const;
    QRect fittedRect() const { return fittedRect_; }
    // True when the photo is larger than the view in some direction, so dragging moves it.
    bool canPan() const;

    // Each returns whether anything changed.
    bool zoomBy(double factor, QPointF anchor);
    bool zoomTo(double scale, QPointF anchor);
    bool fit();
    bool panBy(QPointF delta);

private:
    void keepInView();
    double snapped(double logical) const;

    QSize photo_;
    QSize view_;
    double ratio_ = 1.0;
    QRect fittedRect_;
    bool fitted_ = true;
    double scale_ = 1.0; // while zoomed
    QPointF origin_;     // the photo's top-left corner while zoomed
};

} // namespace mrl
