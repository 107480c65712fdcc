// The full-screen fit: the largest size with the aspect ratio kept, truncated, centred; and the
// rules around enlarging: the page halves, the placeholder photo, the reader per extension.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "services/view/EnlargedPhoto.h"
#include "services/view/FullScreenFit.h"
#include "support/AlbumFolder.h"

namespace {

TEST(FullScreenFit, TakesTheLargestSizeThatFitsAndCentresIt) {
    struct Case {
        const char* name;
        QSize photo;
        QSize client;
        QRect expected;
    };
    // Worked through: 2000 x 1000 at full width 1024 is 512 high, and (768 - 512) / 2 leaves 128
    // above. 1200 x 1000 at width 1024 would need 853 of 500 lines, so the height 500 decides and
    // the width becomes 600. An odd leftover is halved downwards: 625 gives 312. In the 25 x 3
    // case integer arithmetic would give 120, so replacing the double changes the result by a
    // line.
    const Case cases[] = {
        {"landscape of the screen's shape fills it", {1600, 1200}, {1024, 768}, {0, 0, 1024, 768}},
        {"wide landscape: full width, bands above and below",
         {2000, 1000},
         {1024, 768},
         {0, 128, 1024, 512}},
        {"landscape too high for the width takes the height",
         {1200, 1000},
         {1024, 500},
         {212, 0, 600, 500}},
        {"portrait: full height", {600, 800}, {1024, 768}, {224, 0, 576, 768}},
        {"square counts as portrait", {500, 500}, {1024, 768}, {128, 0, 768, 768}},
        {"portrait too wide for the height takes the width, odd leftover",
         {400, 500},
         {300, 1000},
         {0, 312, 300, 375}},
        {"height truncated, not rounded (666.67)", {3, 2}, {1000, 1000}, {0, 167, 1000, 666}},
        {"width truncated, odd leftover (335)", {2, 3}, {1001, 1000}, {167, 0, 666, 1000}},
        {"aspect ratio as a double: 1000 / (25 / 3) is 119.99...",
         {25, 3},
         {1000, 1000},
         {0, 440, 1000, 119}},
        {"small photo enlarged", {10, 7}, {1024, 768}, {0, 26, 1024, 716}},
        {"one pixel", {1, 1}, {1, 1}, {0, 0, 1, 1}},
        {"empty photo draws nothing", {0, 0}, {1024, 768}, {}},
    };
    // The empty photo expects a default QRect, so a zero size has to be caught before a ratio is
    // formed from it.
    for (const Case& c : cases)
        EXPECT_EQ(mrl::fullScreenPhotoRect(c.photo, c.client), c.expected) << c.name;
}

TEST(EnlargedPhoto, PageHalvesLeaveOutTheMiddleColumnTheTopRowAndTheEdges) {
    const QSize page(1001, 700); // W div 2 = 500
    struct Case {
        QPoint point;
        std::optional<int> half;
    };
    // The halves are 0 for the left and 1 for the right. With this page the left one covers x from
    // 1 to 499, the right one x from 501 to 1000, both with y from 1 to 699. Column 500 belongs to
    // neither, and a point on or beyond the page's edge gives no half at all.
    const Case cases[] = {
        {{1, 1}, 0},
        {{499, 699}, 0},
        {{500, 300}, std::nullopt},
        {{501, 1}, 1},
        {{1000, 699}, 1},
        {{0, 300}, std::nullopt},
        {{200, 0}, std::nullopt},
        {{700, 0}, std::nullopt},
        {{200, 700}, std::nullopt},
        {{1001, 300}, std::nullopt},
        {{-5, 300}, std::nullopt},
        {{200, -1}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mrl::pageHalfAt(page, c.point), c.half) << c.point.x() << "," << c.point.y();
    }
}

// The whole file name after the last slash is compared. A folder called "empty.bmp" does not
// count, and neither does a name that merely ends that way.
TEST(EnlargedPhoto, PlaceholderIsTheFileNameEmptyBmpInAnyCase) {
    EXPECT_TRUE(mrl::isPlaceholderPhoto(QStringLiteral("/a/pic/empty.bmp")));
    EXPECT_TRUE(mrl::isPlaceholderPhoto(QStringLiteral("/a/pic/EMPTY.Bmp")));
    EXPECT_TRUE(mrl::isPlaceholderPhoto(QStringLiteral("empty.bmp")));
    EXPECT_FALSE(mrl::isPlaceholderPhoto(QStringLiteral("/a/empty.bmp/photo.bmp")));
    EXPECT_FALSE(mrl::isPlaceholderPhoto(QStringLiteral("/a/not-empty.bmp")));
    EXPECT_FALSE(mrl::isPlaceholderPhoto(QStringLiteral("/a/empty.jpg")));
}

TEST(EnlargedPhoto, ReadsByExtensionAndRefusesOthers) {
    mrl::test::AlbumFolder album;
    // The two pictures have swapped sides, so a mix-up would show in the size. Their extensions
    // are in capitals because the choice of reader must not depend on case.
    const QString jpeg = album.writePicture(QStringLiteral("pic/A.JPEG"), 30, 20, Qt::red);
    const QString bitmap = album.writePicture(QStringLiteral("pic/b.BMP"), 20, 30, Qt::blue);
    EXPECT_EQ(mrl::loadEnlargedPhoto(jpeg).size(), QSize(30, 20));
    EXPECT_EQ(mrl::loadEnlargedPhoto(bitmap).size(), QSize(20, 30));

    // A bitmap under another extension is still refused: the extension chooses the reader,
    // and only the kinds the program reads are enlarged.
    const QString gif = album.path() + QStringLiteral("pic/c.Gif");
    const QString png = album.path() + QStringLiteral("pic/d.Png");
    ASSERT_TRUE(QFile::copy(bitmap, gif));
    ASSERT_TRUE(QFile::copy(bitmap, png));
    struct Case {
        QString path;
        QString message;
    };
    // "noextension" is never created, yet the error speaks of the extension, so that is judged
    // before the file is looked for. The extension is quoted as spelled, with its dot, and a name
    // without one gives just the dot. PNG has a message of its own that names the file.
    const Case cases[] = {
        {gif, QStringLiteral("Unknown picture file extension (.Gif)")},
        {album.path() + QStringLiteral("pic/noextension"),
         QStringLiteral("Unknown picture file extension (.)")},
        {png, QStringLiteral("Ошибка PNG в файле ") + png},
    };
    for (const Case& c : cases) {
        try {
            mrl::loadEnlargedPhoto(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const mrl::AppError& error) {
            // Only the start is compared, so the message may go on with further detail.
            EXPECT_TRUE(error.text().startsWith(c.message)) << error.text().toStdString();
        }
    }
    // A known extension with no file behind it ends in the same error type, so callers need just
    // one handler.
    EXPECT_THROW(mrl::loadEnlargedPhoto(album.path() + QStringLiteral("pic/missing.jpg")),
                 mrl::AppError);
}

} // namespace
