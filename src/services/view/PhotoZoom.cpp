/*
 * Keeps the place of one photo in the view as either the fitted rectangle or a scale with an
 * origin, chosen by fitted_. Zooming goes through zoomTo(), which returns to the fitted state or
 * sets a new scale and origin; panning moves only the origin. Both end in keepInView(), which has
 * the last word on the position.
 */
#include "services/view/PhotoZoom.h"

#include <algorithm>
#include <cmath>

#include "services/view/FullScreenFit.h"

namespace mrl {

PhotoZoom::PhotoZoom(QSize photo, QSize view, double ratio)
    : photo_(photo), view_(view), ratio_(ratio > 0 ? ratio : 1.0),
      fittedRect_(fullScreenPhotoRect(photo, view)) {}

double PhotoZoom::fittedScale() const {
    if (photo_.isEmpty())
        return 1.0;
    // A 4000-pixel-wide photo fitted into 1000 logical pixels at ratio 2 has the scale 0.5.
    return fittedRect_.width() * ratio_ / photo_.width();
}

double PhotoZoom::scale() const {
    return fitted_ ? fittedScale() : scale_;
}

QRectF PhotoZoom::placement() const {
    if (fitted_)
        return QRectF(fittedRect_);
    return QRectF(origin_, QSizeF(photo_) * (scale_ / ratio_));
}

bool PhotoZoom::canPan() const {
    const QRectF place = placement();
    return !fitted_ && (place.width() > view_.width() || place.height() > view_.height());
}

bool PhotoZoom::zoomBy(double factor, QPointF anchor) {
    return zoomTo(scale() * factor, anchor);
}

bool PhotoZoom::zoomTo(double target, QPointF anchor) {
    if (photo_.isEmpty() || view_.isEmpty())
        return false;
    const double fitted = fittedScale();
    const double now = scale();
    // Zooming out from a larger scale stops at the fitted view itself; only a small photo
    // shown at 100 % goes below it.
    const double least = std::min(fitted, 1.0);
    target = std::clamp(target, least, std::max(kMostScale, fitted));
    // With a fitted scale of 3, going from 3.5 to 2.8 stops at the fitted view, while going from
    // the fitted view itself to 2.4 is let through.
    if ((now > fitted && target <= fitted) || std::abs(target - fitted) < 1e-9)
        return fit();
    if (!fitted_ && std::abs(target - now) < 1e-12)
        return false;
    // The photo point under the anchor stays under it.
    const QRectF place = placement();
    // This must use the old placement, so it comes before scale_ changes. At ratio 1 with the
    // origin at (0, 0), going from scale 1 to 2 at anchor (100, 50) moves the origin to (-100,
    // -50).
    const QPointF photoPoint((anchor.x() - place.x()) / place.width() * photo_.width(),
                             (anchor.y() - place.y()) / place.height() * photo_.height());
    scale_ = target;
    fitted_ = false;
    origin_ = anchor - photoPoint * (scale_ / ratio_);
    keepInView();
    return true;
}

bool PhotoZoom::fit() {
    if (fitted_)
        return false;
    // scale_ and origin_ keep their old values, which are not read while fitted.
    fitted_ = true;
    return true;
}

bool PhotoZoom::panBy(QPointF delta) {
    if (!canPan())
        return false;
    const QPointF before = origin_;
    origin_ += delta;
    keepInView();
    // Compared after the limits are applied, so a drag against an edge reports no change.
    return origin_ != before;
}

double PhotoZoom::snapped(double logical) const {
    return std::round(logical * ratio_) / ratio_;
}

void PhotoZoom::keepInView() {
    const QSizeF size = QSizeF(photo_) * (scale_ / ratio_);
    const auto place = [](double origin, double length, double viewLength) {
        if (length <= viewLength)
            return (viewLength - length) / 2; // centred
        // A photo 1500 long in a view of 1000 may start anywhere from -500 to 0, so neither end
        // leaves a gap.
        return std::clamp(origin, viewLength - length, 0.0);
    };
    origin_ = QPointF(snapped(place(origin_.x(), size.width(), view_.width())),
                      snapped(place(origin_.y(), size.height(), view_.height())));
}

} // namespace mrl
