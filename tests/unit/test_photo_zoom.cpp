// Moving through the album in the full-screen view (placeholders skipped, nothing at the
// ends) and the zoom of the photo shown: steps around a point, the fitted view as the floor,
// 100 % on whole device pixels, and panning that keeps a large photo over the screen.
#include <cmath>

#include <gtest/gtest.h>

#include "services/view/FullScreenFit.h"
#include "services/view/PhotoSteps.h"
#include "services/view/PhotoZoom.h"

namespace {

using mrl::PhotoStep;
using mrl::PhotoZoom;

TEST(PhotoSteps, SkipPlaceholdersAndStopAtTheEnds) {
    const QStringList photos = {"pic/empty.bmp", "pic/b.jpg", "pic/c.bmp",      "pic/EMPTY.BMP",
                                "pic/e.jpg",     "pic/f.jpg", "other/Empty.bmp"};
    struct Case {
        int from;
        PhotoStep step;
        std::optional<int> to;
    };
    const Case cases[] = {
        {1, PhotoStep::Next, 2},
        {2, PhotoStep::Next, 4},            // past the placeholder at 3
        {5, PhotoStep::Next, std::nullopt}, // only a placeholder after the last photo
        {4, PhotoStep::Previous, 2},
        {1, PhotoStep::Previous, std::nullopt}, // only a placeholder before the first photo
        {0, PhotoStep::Previous, std::nullopt},
        {0, PhotoStep::Next, 1}, // from a placeholder enlarged by its button
        {3, PhotoStep::Previous, 2},
        {6, PhotoStep::Previous, 5},
        {5, PhotoStep::First, 1},
        {1, PhotoStep::First, std::nullopt}, // already there
        {0, PhotoStep::First, 1},
        {1, PhotoStep::Last, 5},
        {5, PhotoStep::Last, std::nullopt},
        {6, PhotoStep::Last, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::photoAfterStep(photos, c.from, c.step), c.to)
            << "from " << c.from << " step " << int(c.step);

    const QStringList onlyPlaceholders = {"empty.bmp", "EMPTY.bmp"};
    for (const PhotoStep step :
         {PhotoStep::Next, PhotoStep::Previous, PhotoStep::First, PhotoStep::Last})
        EXPECT_EQ(mrl::photoAfterStep(onlyPlaceholders, 0, step), std::nullopt);
    EXPECT_EQ(mrl::photoAfterStep({"a.jpg"}, 0, PhotoStep::Next), std::nullopt);
}

// The photo point under `anchor` in `zoom`, in photo pixels.
QPointF photoPointAt(const PhotoZoom& zoom, QSize photo, QPointF anchor) {
    const QRectF place = zoom.placement();
    return {(anchor.x() - place.x()) / place.width() * photo.width(),
            (anchor.y() - place.y()) / place.height() * photo.height()};
}

TEST(PhotoZoom, StartsFittedExactlyAsTheFullScreenFit) {
    for (const double ratio : {1.0, 1.5, 2.0}) {
        const PhotoZoom zoom(QSize(6000, 4000), QSize(1024, 768), ratio);
        EXPECT_TRUE(zoom.isFitted());
        EXPECT_EQ(zoom.placement(), QRectF(mrl::fullScreenPhotoRect({6000, 4000}, {1024, 768})));
        EXPECT_DOUBLE_EQ(zoom.fittedScale(), 1024 * ratio / 6000);
        EXPECT_FALSE(zoom.canPan());
    }
}

TEST(PhotoZoom, StepsKeepThePointUnderThePointerAndReturnToTheFittedView) {
    const QSize photo(6000, 4000);
    PhotoZoom zoom(photo, QSize(1024, 768), 1.0);
    const QPointF pointer(300, 384); // where the zoomed photo need not be moved to cover the view
    const QPointF under = photoPointAt(zoom, photo, pointer);
    ASSERT_TRUE(zoom.zoomBy(PhotoZoom::kStepFactor, pointer));
    EXPECT_FALSE(zoom.isFitted());
    EXPECT_NEAR(zoom.scale(), zoom.fittedScale() * 1.25, 1e-12);
    ASSERT_TRUE(zoom.zoomBy(PhotoZoom::kStepFactor, pointer));
    // Snapped to a whole pixel: the point moves by less than one screen pixel.
    const QPointF after = photoPointAt(zoom, photo, pointer);
    EXPECT_LT(std::abs(after.x() - under.x()) * zoom.scale(), 1.0);
    EXPECT_LT(std::abs(after.y() - under.y()) * zoom.scale(), 1.0);

    // Two steps out are the fitted view again, exactly; further out stays there.
    EXPECT_TRUE(zoom.zoomBy(1 / PhotoZoom::kStepFactor, pointer));
    EXPECT_TRUE(zoom.zoomBy(1 / PhotoZoom::kStepFactor, pointer));
    EXPECT_TRUE(zoom.isFitted());
    EXPECT_EQ(zoom.placement(), QRectF(mrl::fullScreenPhotoRect(photo, {1024, 768})));
    EXPECT_FALSE(zoom.zoomBy(1 / PhotoZoom::kStepFactor, pointer));
    EXPECT_TRUE(zoom.isFitted());

    // In, the zoom stops at eight device pixels per photo pixel.
    for (int n = 0; n < 40; ++n)
        zoom.zoomBy(PhotoZoom::kStepFactor, pointer);
    EXPECT_DOUBLE_EQ(zoom.scale(), PhotoZoom::kMostScale);
    EXPECT_FALSE(zoom.zoomBy(PhotoZoom::kStepFactor, pointer));
}

TEST(PhotoZoom, ActualSizeIsOnePhotoPixelPerDevicePixelOnWholeDevicePixels) {
    struct Case {
        const char* name;
        QSize photo;
        QSize view;
        double ratio;
    };
    const Case cases[] = {
        {"large photo, ratio 1", {6000, 4000}, {1024, 768}, 1.0},
        {"large photo, ratio 2", {6000, 4000}, {1024, 768}, 2.0},
        {"odd sizes, ratio 1.5", {3001, 1999}, {1001, 767}, 1.5},
        {"small photo: smaller than fitted, centred", {300, 200}, {1024, 768}, 1.0},
        {"small photo at ratio 2", {300, 201}, {1023, 768}, 2.0},
    };
    for (const Case& c : cases) {
        PhotoZoom zoom(c.photo, c.view, c.ratio);
        ASSERT_TRUE(zoom.zoomTo(1.0, QPointF(c.view.width() / 2.0, c.view.height() / 2.0)))
            << c.name;
        const QRectF place = zoom.placement();
        EXPECT_DOUBLE_EQ(place.width() * c.ratio, c.photo.width()) << c.name;
        EXPECT_DOUBLE_EQ(place.height() * c.ratio, c.photo.height()) << c.name;
        EXPECT_DOUBLE_EQ(place.x() * c.ratio, std::round(place.x() * c.ratio)) << c.name;
        EXPECT_DOUBLE_EQ(place.y() * c.ratio, std::round(place.y() * c.ratio)) << c.name;
        if (place.width() < c.view.width()) {
            EXPECT_NEAR(place.center().x(), c.view.width() / 2.0, 1.0 / c.ratio) << c.name;
            EXPECT_NEAR(place.center().y(), c.view.height() / 2.0, 1.0 / c.ratio) << c.name;
        }
        EXPECT_TRUE(zoom.fit());
        EXPECT_TRUE(zoom.isFitted());
    }
}

TEST(PhotoZoom, PanningKeepsALargePhotoOverTheWholeView) {
    const QSize view(1024, 768);
    PhotoZoom zoom(QSize(6000, 4000), view, 1.0);
    EXPECT_FALSE(zoom.panBy({100, 100})) << "nothing moves in the fitted view";
    zoom.zoomTo(1.0, QPointF(512, 384));
    ASSERT_TRUE(zoom.canPan());
    const QRectF start = zoom.placement();
    EXPECT_TRUE(zoom.panBy({40, -30}));
    EXPECT_EQ(zoom.placement().topLeft(), start.topLeft() + QPointF(40, -30));
    // Dragged far beyond a corner, the corner stops at the view's corner.
    zoom.panBy({100000, 100000});
    EXPECT_EQ(zoom.placement().topLeft(), QPointF(0, 0));
    EXPECT_FALSE(zoom.panBy({10, 10}));
    zoom.panBy({-100000, -100000});
    EXPECT_EQ(zoom.placement().bottomRight(), QPointF(view.width(), view.height()));

    // Wider than the view but not taller: moves sideways only, and stays centred in height.
    PhotoZoom wide(QSize(4000, 500), view, 1.0);
    wide.zoomTo(1.0, QPointF(512, 384));
    const double top = wide.placement().y();
    EXPECT_EQ(top, (768 - 500) / 2);
    EXPECT_TRUE(wide.panBy({50, 50}));
    EXPECT_EQ(wide.placement().y(), top);
}

} // namespace
