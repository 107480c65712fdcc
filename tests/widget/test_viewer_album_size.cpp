// The album size in the status line: counted after the first page is shown, and always the
// total of the album on screen, also when start-up runs again before a count is done.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <QThreadPool>

#include "services/album/AlbumSize.h"
#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

QString sizeText(qint64 bytes) {
    return mrl::formatAlbumSize(bytes, QLocale::system());
}

bool labelShows(const TfrmMRL& viewer, const QString& text) {
    return QTest::qWaitFor([&] { return viewer.lblSizes->text() == text; }, 5000);
}

class ViewerAlbumSize : public ::testing::Test {
protected:
    void SetUp() override { album.writeSkin(); }
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
    AlbumFolder album;
};

TEST_F(ViewerAlbumSize, TheTotalFollowsTheFirstPage) {
    const QString a = album.writePicture("pic/a.jpg", 30, 40);
    const QString b = album.writePicture("pic/b.bmp", 40, 30);
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\n[1]\r\nPath=b.bmp\r\n[2]\r\nPath=A.JPG\r\n");
    const qint64 total = 2 * QFileInfo(a).size() + QFileInfo(b).size();

    ModalCatcher catcher;
    TfrmMRL viewer;
    ASSERT_EQ(viewer.photoList(), QStringList({a, b, a}));
    EXPECT_FALSE(viewer.imgPic->picture().isNull()) << "the first page is shown";
    EXPECT_TRUE(viewer.lblSizes->text().isEmpty()) << "the size is not known yet";
    EXPECT_TRUE(labelShows(viewer, sizeText(total))) << viewer.lblSizes->text().toStdString();
    EXPECT_TRUE(catcher.texts.isEmpty());
}

TEST_F(ViewerAlbumSize, AStartUpRunAgainShowsOnlyTheNewAlbumsTotal) {
    const QString old = album.writePicture("other/old.bmp", 200, 200);
    album.write("mrl.lst", "[0]\r\nPath=other\\old.bmp\r\n");

    ModalCatcher catcher;
    TfrmMRL viewer;
    ASSERT_EQ(viewer.photoList(), QStringList({old}));
    // The old album's total is counted but not yet delivered when start-up runs again; the
    // new album comes from the photo folder search, which lets pending events run.
    QThreadPool::globalInstance()->waitForDone();
    QFile::remove(album.file("mrl.lst"));
    const QString small = album.writePicture("pic/small.jpg", 10, 10);
    viewer.FormCreate(); // as after the album editor closes
    ASSERT_EQ(viewer.photoList(), QStringList({small}));
    EXPECT_TRUE(viewer.lblSizes->text().isEmpty()) << viewer.lblSizes->text().toStdString();
    const QString expected = sizeText(QFileInfo(small).size());
    EXPECT_TRUE(labelShows(viewer, expected)) << viewer.lblSizes->text().toStdString();
    QTest::qWait(50); // a late delivery of the old total would land here
    EXPECT_EQ(viewer.lblSizes->text(), expected);
}

} // namespace
