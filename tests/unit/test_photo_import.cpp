// The copy of photos into the photo folder, without a window: free names, a cancel between
// photos, and the names of numbered copies.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "services/album/PhotoImport.h"
#include "support/FileBytes.h"

namespace {

using mrl::test::filesBelow;

// The number goes before the last dot only, so "two.dots.jpeg" keeps "two.dots" whole. A dot that
// opens the name starts no extension: ".hidden" gets its number at the end.
TEST(PhotoImport, NumberedNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.jpg", "a (2).jpg"},
        {"лето 2020.JPG", "лето 2020 (2).JPG"},
        {"no extension", "no extension (2)"},
        {".hidden", ".hidden (2)"},
        {"two.dots.jpeg", "two.dots (2).jpeg"},
    };
    for (const auto& [name, numbered] : cases)
        EXPECT_EQ(mrl::numberedName(QString::fromUtf8(name), 2), QString::fromUtf8(numbered));
}

TEST(PhotoImport, CancelStopsBetweenPhotosAndLeavesNoPartOfTheNext) {
    QTemporaryDir source, album;
    QStringList chosen;
    for (int n = 0; n < 6; ++n) {
        QImage image(32, 32, QImage::Format_RGB32);
        // Red runs from 0 to 200 in steps of 40, so no two photos have the same content.
        image.fill(QColor(n * 40, 10, 10));
        chosen.append(source.filePath(QString("%1.jpg").arg(n)));
        ASSERT_TRUE(image.save(chosen.back(), "JPEG"));
    }
    const QString pic = album.filePath("pic");
    const QList<mrl::ImportSource> sources = mrl::photosToImport(chosen, pic);
    ASSERT_EQ(sources.size(), 6);
    // The callback gets the number of photos done and returns false to cancel. Here it turns false
    // at 3, with three of the six photos still to come.
    const mrl::ImportOutcome outcome =
        mrl::importPhotos(sources, pic, [](int done) { return done < 3; });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.photos.size(), 3);
    EXPECT_EQ(filesBelow(pic), QStringList({"0.jpg", "1.jpg", "2.jpg"}));
}

TEST(PhotoImport, PhotosInsideThePhotoFolderAreListedWhereTheyAre) {
    QTemporaryDir album;
    const QString pic = album.filePath("pic");
    // QImage::save creates no folders, so the path must exist before the photo is written.
    QDir().mkpath(pic + "/old");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(pic + "/old/x.jpg", "JPEG"));
    const QList<mrl::ImportSource> sources = mrl::photosToImport({pic + "/old"}, pic);
    ASSERT_EQ(sources.size(), 1);
    const mrl::ImportOutcome outcome = mrl::importPhotos(sources, pic, [](int) { return true; });
    // The photo already lies below the target folder, so its own path is reported and no numbered
    // copy such as "x (2).jpg" appears beside it.
    EXPECT_EQ(outcome.photos, QStringList({pic + "/old/x.jpg"}));
    EXPECT_EQ(filesBelow(pic), QStringList({"old/x.jpg"}));
}

} // namespace
