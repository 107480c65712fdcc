// Photos from anywhere in the editor: chosen files and folders, and files dropped on the list,
// are copied into the photo folder in the background and listed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include "editor/StatusProgress.h"
#include "editor/options.h"
#include "platform/ModificationTime.h"
#include "services/album/AlbumItems.h"
#include "support/AlbumFolder.h"
#include "support/FileBytes.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

using mrl::test::filesBelow;
using mrl::test::readBytes;

// The tests open a real editor window on a temporary album holding one red photo and hand it
// pictures from a second temporary folder. Photos come in either through the import action, whose
// chooser is replaced by a function returning fixed paths, or through drag events sent to the
// list. Both ways only start the copying, so each test waits for the background work before it
// looks at the results. These are checked on three sides: the files on disk, the rows of the list
// and the texts of the message boxes caught.
class EditorImport : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the window is shown, so that the editor starts with this row; the counts
        // below include it.
        album.writePicture("pic/a.jpg", 40, 30, Qt::red);
        ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755); // for AsOrdinaryUser
        editor.show();
        QCoreApplication::processEvents();
    }
    // A photo outside the album, with a modification time of its own.
    QString photo(const QString& relative, const QColor& color, qint64 time = 1300000000) {
        const QString path = elsewhere.path() + "/" + relative;
        // Saving an image does not create missing folders, and `relative` may name several levels.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path, "JPEG"));
        // Set after saving, because writing the file would give it the current time again.
        EXPECT_EQ(mrl::setModificationTime(path, time), 0);
        return path;
    }
    QStringList paths() const {
        QStringList result;
        for (const QString& item : editor.items())
            result.append(mrl::ItemPath(item));
        return result;
    }
    void importChosen(const QStringList& chosen) {
        // The lambda holds its own copy of the list, since the editor keeps the function after
        // this call has returned.
        editor.choosePhotosToImport = [chosen] { return chosen; };
        editor.tbnImport->trigger();
        editor.waitForBackgroundWork();
    }
    QString pic(const QString& relative) const { return album.file("pic/" + relative); }

    AlbumFolder album;
    QTemporaryDir elsewhere;
    // Declared last and so destroyed first, while both folders still exist.
    TfrmOptions editor;
};

TEST_F(EditorImport, ChosenFilesAndFoldersAreCopiedWithTheirTimesAndListed) {
    const QString blanks = photo("my photos/sea side.jpg", Qt::blue, 1300000000);
    const QString cyrillic = photo("my photos/дача/Лето 2020.JPG", Qt::green, 1400000002);
    const QString emoji = photo("my photos/🎂 party.jpeg", Qt::yellow, 1500000004);
    const QString clash = photo("other/a.jpg", Qt::cyan, 1200000000); // pic/a.jpg is red
    const QString same = photo("other/copy of a.jpg", Qt::red);
    // QFile::copy() refuses to overwrite, so the picture made by photo() has to go first; that
    // call is still needed for the folder.
    QFile::remove(same);
    QFile::copy(album.file("pic/a.jpg"), same); // the very photo pic/a.jpg holds
    const QString broken = elsewhere.path() + "/other/broken.jpg";
    QFile(broken).open(QIODevice::WriteOnly);
    QFile(broken).write("not a picture");
    {
        // The inner block closes the file, so its bytes are on disk before the import reads them.
        QFile out(broken);
        out.open(QIODevice::WriteOnly);
        out.write("not a picture at all");
    }
    ModalCatcher catcher(QMessageBox::Ok);
    // The folder brings three photos and `clash` one under a new name; `same` is given twice but
    // adds nothing, as pic/a.jpg already holds its bytes, and `broken` is no picture. With a.jpg
    // itself that makes five files.
    importChosen({elsewhere.path() + "/my photos", clash, same, broken, same});

    // The chosen folder keeps its own name and its sub-folders below pic, while single files land
    // directly in pic.
    EXPECT_EQ(filesBelow(album.file("pic")),
              QStringList({"a (2).jpg", "a.jpg", "my photos/sea side.jpg",
                           "my photos/дача/Лето 2020.JPG", "my photos/🎂 party.jpeg"}));
    // Sub-folders come first within a folder, as the album orders them.
    EXPECT_EQ(paths(), QStringList({pic("a.jpg"), pic("my photos/дача/Лето 2020.JPG"),
                                    pic("my photos/sea side.jpg"), pic("my photos/🎂 party.jpeg"),
                                    pic("a (2).jpg")}));
    for (const auto& [source, copy] : {std::pair{blanks, pic("my photos/sea side.jpg")},
                                       {cyrillic, pic("my photos/дача/Лето 2020.JPG")},
                                       {emoji, pic("my photos/🎂 party.jpeg")},
                                       {clash, pic("a (2).jpg")}}) {
        EXPECT_EQ(readBytes(copy), readBytes(source)) << copy.toStdString();
        // Compared in whole seconds, the unit in which photo() sets the time.
        EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(),
                  QFileInfo(source).lastModified().toSecsSinceEpoch())
            << copy.toStdString();
    }
    EXPECT_TRUE(editor.isModified());
    EXPECT_FALSE(editor.pgsWork->isVisible());
    ASSERT_EQ(catcher.texts.size(), 1);
    // Only broken.jpg counts as a failure; the photo that was already there is passed over without
    // a mention.
    EXPECT_TRUE(catcher.texts[0].contains("(1)")) << catcher.texts[0].toStdString();
    EXPECT_TRUE(catcher.texts[0].contains("broken.jpg")) << catcher.texts[0].toStdString();

    // The same choice again copies nothing and lists nothing twice.
    importChosen({elsewhere.path() + "/my photos", clash});
    // `clash` is now held as "a (2).jpg", so comparing it only with the file of its own name,
    // a.jpg, would produce a third copy.
    EXPECT_EQ(filesBelow(album.file("pic")).size(), 5);
    EXPECT_EQ(paths().size(), 5);
}

TEST_F(EditorImport, FilesDroppedOnTheListGoWhereTheyAreDropped) {
    album.writePicture("pic/b.jpg", 30, 40, Qt::green);
    // b.jpg was written after the window had loaded the album, so the photo folder has to be read
    // again.
    editor.FormActivate();
    ASSERT_EQ(paths(), QStringList({pic("a.jpg"), pic("b.jpg")}));
    const QString dropped = photo("new one.jpg", Qt::blue);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    // Between the two rows: at the lower edge of the first one.
    const QRect first = editor.lbxFiles->visualRect(editor.albumItems()->index(0));
    // bottom() is the last pixel line inside the row: with a top of 0 and a height of 40 it is 39,
    // and the point lies at 37, well below the middle, which means "after this row".
    const QPoint point(first.center().x(), first.bottom() - 2);
    QWidget* viewport = editor.lbxFiles->viewport();
    // Drag events reach an item view through its viewport, and the view works out the place of the
    // drop from the move, so enter, move and drop must come in this order.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    editor.waitForBackgroundWork();
    EXPECT_EQ(paths(), QStringList({pic("a.jpg"), pic("new one.jpg"), pic("b.jpg")}));
    EXPECT_EQ(readBytes(pic("new one.jpg")), readBytes(dropped));
    EXPECT_TRUE(editor.isModified());
}

TEST_F(EditorImport, CancelledImportLeavesOnlyWholePhotos) {
    QStringList chosen;
    // The red value runs from 0 to 236 in steps of 4, so that the photos differ and are not passed
    // over as copies of one another.
    for (int n = 0; n < 60; ++n)
        chosen.append(photo(QString("many/%1.jpg").arg(n), QColor(n * 4, 0, 0)));
    ModalCatcher catcher(QMessageBox::Ok);
    editor.choosePhotosToImport = [&] { return QStringList{elsewhere.path() + "/many"}; };
    editor.tbnImport->trigger();
    // Checked with no event processing in between: the working state and the progress bar must be
    // there as soon as the action returns.
    ASSERT_TRUE(editor.isWorking());
    ASSERT_TRUE(editor.pgsWork->isVisible());
    editor.pgsWork->btnCancel->click();
    editor.waitForBackgroundWork();
    // The copy may have ended before the click: whatever is there is whole and listed.
    const QStringList copied = filesBelow(album.file("pic/many"));
    // A file cut off in the middle would differ from its source here.
    for (const QString& name : copied)
        EXPECT_EQ(readBytes(album.file("pic/many/" + name)),
                  readBytes(elsewhere.path() + "/many/" + name))
            << name.toStdString();
    // The 1 is a.jpg; with 25 photos copied the list must have 26 rows.
    EXPECT_EQ(paths().size(), 1 + copied.size());
    if (copied.size() < 60) {
        ASSERT_EQ(catcher.texts.size(), 1);
        EXPECT_TRUE(catcher.texts[0].contains("прервано")) << catcher.texts[0].toStdString();
    }
    EXPECT_FALSE(editor.pgsWork->isVisible());
}

TEST_F(EditorImport, AFailedCopySaysWhichFileAndWhy) {
    const QString source = photo("x.jpg", Qt::blue);
    ::chmod(QFile::encodeName(album.file("pic")).constData(), 0555);
    // Permission bits do not hold root back, so the read-only folder stops the copy only for an
    // ordinary user.
    mrl::test::AsOrdinaryUser user;
    ModalCatcher catcher(QMessageBox::Ok);
    importChosen({source});
    ::chmod(QFile::encodeName(album.file("pic")).constData(), 0755);
    // The failed copy must not leave a partial or temporary file behind.
    EXPECT_EQ(filesBelow(album.file("pic")), QStringList({"a.jpg"}));
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].contains("x.jpg")) << catcher.texts[0].toStdString();
    EXPECT_TRUE(catcher.texts[0].contains("нет прав на запись")) << catcher.texts[0].toStdString();
}

} // namespace
