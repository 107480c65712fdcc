// Page geometry: box sizes, fitting with its rounding, centring and corner places.
#include <gtest/gtest.h>

#include "services/page/PageGeometry.h"

namespace {

using mrl::PageLayout;

// Both dimensions are products with a stored scale, rounded half to even, so the order of
// arithmetic matters. 600 * 566 / 800 is exactly 424.5 and would give 424, but 566 / 800 stored
// first lands slightly high and gives 425.
TEST(PageGeometry, FitsByOrientationAndRoundsProductsFromTheStoredScale) {
    struct Case {
        const char* name;
        QSize page;
        PageLayout layout;
        QSize photo;
        QSize fitted;
        QRect inBox;
        QPoint anchor;
    };
    // Half of 1024 less two margins of 56 leaves a box 400 wide, so an 800 wide photo scales by
    // exactly 0.5 and 601 gives a true tie at 300.5.
    PageLayout wideMargins;
    wideMargins.outer = wideMargins.inner = 56;
    // Only the landscape photos here scale to the box width. The square one takes the height, 566,
    // so it overflows the 432 wide box by 67 on each side, hence x = -67.
    const Case cases[] = {
        {"landscape gets the box width",
         {1024, 746},
         {},
         {1600, 1200},
         {432, 324},
         {0, 121, 432, 324},
         {40, 201}},
        {"square gets the box height and is cut",
         {1024, 746},
         {},
         {1000, 1000},
         {566, 566},
         {-67, 0, 566, 566},
         {-27, 80}},
        {"300.5 goes to the even 300",
         {1024, 746},
         wideMargins,
         {800, 601},
         {400, 300},
         {0, 133, 400, 300},
         {56, 213}},
        {"424.5 plus a hair goes up to 425",
         {1024, 746},
         {},
         {600, 800},
         {425, 566},
         {4, 0, 425, 566},
         {43, 80}},
        {"small photos are enlarged",
         {1024, 746},
         {},
         {100, 50},
         {432, 216},
         {0, 175, 432, 216},
         {40, 255}},
        {"a tall thin photo keeps the box height",
         {1024, 746},
         {},
         {2, 300},
         {4, 566},
         {214, 0, 4, 566},
         {254, 80}},
    };
    for (const Case& c : cases) {
        const QSize box = mrl::photoBoxSize(c.page, c.layout);
        const QSize fitted = mrl::fittedPhotoSize(c.photo, box);
        EXPECT_EQ(fitted, c.fitted) << c.name;
        EXPECT_EQ(mrl::photoRectInBox(fitted, box), c.inBox) << c.name;
        // The anchor can differ by a pixel from the box origin plus the rectangle's corner: for
        // 425 in 432 the half gap of 3.5 becomes 4 in the rectangle but 3 here, giving 40 + 3 =
        // 43.
        EXPECT_EQ(mrl::cornerAnchor(mrl::photoBoxOrigin(c.page, c.layout, 0), box, fitted),
                  c.anchor)
            << c.name;
    }
}

TEST(PageGeometry, BoxesAndTextCentresFollowTheLayout) {
    const PageLayout defaults;
    EXPECT_EQ(mrl::photoBoxSize({1024, 746}, defaults), QSize(432, 566));
    EXPECT_EQ(mrl::photoBoxOrigin({1024, 746}, defaults, 0), QPoint(40, 80));
    // The right page starts at 1024 / 2, and its margin of 40 is added to that.
    EXPECT_EQ(mrl::photoBoxOrigin({1024, 746}, defaults, 1), QPoint(552, 80));
    PageLayout noTop;
    noTop.top = 0;
    EXPECT_EQ(mrl::photoBoxSize({1024, 746}, noTop), QSize(432, 646));
    // An odd width leaves the extra pixel at the right edge.
    EXPECT_EQ(mrl::photoBoxOrigin({1025, 746}, defaults, 1), QPoint(552, 80));
    // Text is centred on its own half of the sheet, at 256 or 768; half of the odd width 101 drops
    // to 50.
    EXPECT_EQ(mrl::centredTextX(1024, 0, 101), 256 - 50);
    EXPECT_EQ(mrl::centredTextX(1024, 1, 101), 768 - 50);
}

TEST(PageGeometry, CornerPiecesReachTheOverhangOutsideThePhoto) {
    const std::array<QSize, 4> pieces = {QSize(40, 40), QSize(40, 40), QSize(40, 40),
                                         QSize(40, 40)};
    // Order is top left, top right, bottom left, bottom right. Right pieces end at the overhang:
    // 40 + 432 + 10 - 40 = 442.
    const auto worked = mrl::cornerPiecePositions({40, 201}, {432, 324}, 10, pieces);
    EXPECT_EQ(worked, (std::array<QPoint, 4>{QPoint(30, 191), QPoint(442, 191), QPoint(30, 495),
                                             QPoint(442, 495)}));
    // A cut photo's negative anchor is kept, not clamped to the page.
    const auto cut = mrl::cornerPiecePositions({-27, 80}, {566, 566}, 10, pieces);
    EXPECT_EQ(cut[0], QPoint(-37, 70));
    // Each piece is placed by its own size.
    const std::array<QSize, 4> mixed = {QSize(10, 20), QSize(30, 40), QSize(50, 60), QSize(70, 80)};
    const auto placed = mrl::cornerPiecePositions({100, 100}, {200, 100}, 5, mixed);
    EXPECT_EQ(placed, (std::array<QPoint, 4>{QPoint(95, 95), QPoint(275, 95), QPoint(95, 145),
                                             QPoint(235, 125)}));
}

TEST(PageGeometry, StretchMapsEveryTargetPixelToOneSourcePixel) {
    // Results match sampling at pixel centres: (2 * 0 + 1) * 8 / (2 * 4) = 1, where scaling the
    // left edge would give 0.
    EXPECT_EQ(mrl::stretchSource(0, 4, 8), 1);
    EXPECT_EQ(mrl::stretchSource(3, 4, 8), 7);
    EXPECT_EQ(mrl::stretchSource(0, 8, 2), 0);
    EXPECT_EQ(mrl::stretchSource(7, 8, 2), 1);
    EXPECT_EQ(mrl::stretchSource(5999, 6000, 6000), 5999);
}

} // namespace
