// Thumbnail rows painted by the list views: colours, the thumbnail's place, and the removal of
// a row whose photo and thumbnail are both gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>

#include "editor/ThumbnailDelegate.h"
#include "editor/options.h"
#include "services/AlbumItems.h"
#include "support/AlbumFolder.h"

using mrl::test::AlbumFolder;

namespace {

class ThumbnailRows : public ::testing::Test {
protected:
    void SetUp() override {
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        cache = temp_.path() + "/mrl";
        list.setModel(&model);
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.setItemDelegate(
            new mrl::ThumbnailDelegate(&list, [this](int row) { model.removeRows(row, 1); }));
        list.resize(300, 200);
    }
    void TearDown() override { qputenv("TMPDIR", savedTmp_); }

    // Paints the list as the screen would and lets queued work run.
    QImage paint() {
        list.show();
        QCoreApplication::processEvents(); // the view lays its rows out once shown
        const QImage image = list.viewport()->grab().toImage();
        QCoreApplication::processEvents();
        return image;
    }

    AlbumFolder album;
    QString cache;
    QStringListModel model;
    QListView list;

private:
    QTemporaryDir temp_;
    QByteArray savedTmp_;
};

TEST_F(ThumbnailRows, RowColoursAndThumbnailPlace) {
    const QString red = album.writePicture("pic/red.bmp", 40, 30, Qt::red);
    const QString blue = album.writePicture("pic/2007/blue.jpg", 30, 40, Qt::blue);
    const QString green = album.writePicture("pic/green.bmp", 40, 30, Qt::green);
    model.setStringList({red, blue, green});
    list.selectionModel()->select(model.index(2), QItemSelectionModel::Select);
    const QImage image = paint();
    const QColor backgrounds[] = {{252, 235, 235}, {238, 248, 251}, {128, 128, 128}};
    for (int row = 0; row < 3; ++row) {
        // Between the thumbnail and the label, and the row's top line around the thumbnail.
        EXPECT_EQ(image.pixelColor(32, row * 32 + 16), backgrounds[row]) << row;
        EXPECT_EQ(image.pixelColor(15, row * 32), backgrounds[row]) << row;
    }
    EXPECT_EQ(image.pixelColor(0, 16), backgrounds[0]);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_GT(image.pixelColor(15, 32 + 15).blue(), 200);
    EXPECT_EQ(image.pixelColor(15, 64 + 15), QColor(Qt::green));
    EXPECT_TRUE(QFileInfo::exists(cache + "/2007/blue.bmp"));
}

TEST_F(ThumbnailRows, PhotoGoneWithItsThumbnailLosesItsRowAfterThePaint) {
    const QString kept = album.writePicture("pic/kept.bmp", 40, 30, Qt::red);
    const QString gone = album.writePicture("pic/gone.bmp", 40, 30, Qt::blue);
    model.setStringList({kept, gone});
    paint();
    ASSERT_TRUE(QFile::remove(gone));
    paint(); // its thumbnail is still there: nothing is noticed
    EXPECT_EQ(model.stringList(), QStringList({kept, gone}));
    EXPECT_GT(paint().pixelColor(15, 32 + 15).blue(), 200);

    ASSERT_TRUE(QFile::remove(cache + "/gone.bmp"));
    paint();
    EXPECT_EQ(model.stringList(), QStringList({kept}));
    EXPECT_EQ(QImage(cache + "/gone.bmp").pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(ThumbnailRows, UnreadablePhotoKeepsItsRowUntilItIsGone) {
    const QString broken = album.write("pic/broken.jpg", "no picture");
    model.setStringList({broken});
    const QImage image = paint();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(cache + "/broken.bmp"));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
    paint();
    EXPECT_EQ(model.rowCount(), 1);

    // Deleted later, it follows the rule of every missing photo without a thumbnail.
    ASSERT_TRUE(QFile::remove(broken));
    paint();
    EXPECT_TRUE(model.stringList().isEmpty());
    EXPECT_EQ(QImage(cache + "/broken.bmp").pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(ThumbnailRows, EditorListDropsTheItemOfAVanishedPhoto) {
    const QString a = album.writePicture("pic/a.bmp", 40, 30, Qt::red);
    TfrmOptions editor;
    editor.show();
    QCoreApplication::processEvents(); // the album loads once the window is up
    editor.albumItems()->setItems(
        {mrl::MakeItem(a, "x"), mrl::MakeItem(album.file("pic/b.jpg"), "")});
    QCoreApplication::processEvents();
    editor.lbxFiles->viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.items(), QStringList({mrl::MakeItem(a, "x")}));
}

} // namespace
