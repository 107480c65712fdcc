// The viewer's exit question about the thumbnail folder, and its editor command, which
// restarts the viewer on the edited album.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/options.h"
#include "services/album/AlbumItems.h"
#include "services/picture/Thumbnail.h"
#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// Serves as both user and group id in the chown calls below.
constexpr uid_t kNobody = 65534;

class ViewerExit : public ::testing::Test {
protected:
    void SetUp() override {
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        album.writeSkin();
        a = album.writePicture("pic/a.bmp", 40, 30);
        b = album.writePicture("pic/b.bmp", 40, 30);
        c = album.writePicture("pic/c.bmp", 40, 30);
    }
    void TearDown() override { qputenv("TMPDIR", oldTemp); }
    // Only builds the path and creates nothing. A test that wants the folder to exist makes it
    // itself, so the starting state is a temporary folder without any thumbnails.
    QString cache() const { return temp.path() + "/mrl"; }
    // This album's own sub-folder of the cache.
    QString albumCache() const {
        // The sub-folder's name comes from the program's own function, so the tests follow its
        // naming rule instead of repeating it. The result has no slash at the end, which is why
        // the tests add one.
        return mrl::albumThumbnailFolderIn(album.path(), temp.path() + "/");
    }

    QByteArray oldTemp;
    QTemporaryDir temp;
    AlbumFolder album;
    QString a, b, c;
};

// Nothing has created the cache under the fresh temporary folder, so there is nothing to ask about
// and no box may appear.
TEST_F(ViewerExit, WithoutAThumbnailFolderClosesAtOnce) {
    ModalCatcher catcher;
    TfrmMRL viewer;
    viewer.show();
    EXPECT_TRUE(viewer.close());
    EXPECT_TRUE(catcher.texts.isEmpty());
}

TEST_F(ViewerExit, AnsweringNoKeepsTheThumbnailsAndStillCloses) {
    const QString thumb = albumCache() + "/a.bmp";
    QDir().mkpath(albumCache());
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. An empty file is enough, since only its presence matters. mkpath must come first,
    // because open does not create folders.
    QFile(thumb).open(QIODevice::WriteOnly);
    ModalCatcher catcher(QMessageBox::No);
    TfrmMRL viewer;
    viewer.show();
    viewer.tbnClose->trigger();
    EXPECT_FALSE(viewer.isVisible());
    // A fatal check, because the next lines index the lists and must not run when no question was
    // caught.
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(catcher.titles[0], "Confirm");
    EXPECT_EQ(catcher.texts[0], "В директории " + albumCache() +
                                    "/ остались эскизы.\n"
                                    "Вы хотите их удалить?");
    EXPECT_TRUE(QFileInfo(thumb).isFile());
}

TEST_F(ViewerExit, AnsweringYesDeletesTheFolderButNotWhatALinkInItPointsTo) {
    // The nested folder makes the deletion go more than one level deep.
    QDir().mkpath(albumCache() + "/2007");
    QFile(albumCache() + "/2007/a.bmp").open(QIODevice::WriteOnly);
    const QString precious = album.write("precious/keep.txt", "keep");
    // QFile::link takes the target first and the link's name second. One link leads to a folder
    // and one to a file, so following either during the deletion would destroy keep.txt.
    QFile::link(album.file("precious"), albumCache() + "/folder-link");
    QFile::link(precious, albumCache() + "/file-link");
    ModalCatcher catcher(QMessageBox::Yes);
    TfrmMRL viewer;
    viewer.show();
    EXPECT_TRUE(viewer.close());
    EXPECT_EQ(catcher.texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(albumCache()));
    // The size covers both cases: a deleted file would give 0, and so would an emptied one. The 4
    // bytes are the word "keep".
    EXPECT_EQ(QFile(precious).size(), 4);
}

// Thumbnails are kept per album: an album without its own asks nothing, and "Yes" removes only
// its own sub-folder.
TEST_F(ViewerExit, OnlyThisAlbumsThumbnailsAreOfferedAndDeleted) {
    // One file lies in another album's sub-folder and one in a folder with an unrelated name. Both
    // sit in the same cache, so deleting the cache as a whole would remove them.
    const QString otherAlbum = cache() + "/album-0123456789abcdef/x.bmp";
    const QString outside = cache() + "/outside/0123.bmp";
    for (const QString& file : {otherAlbum, outside}) {
        QDir().mkpath(QFileInfo(file).path());
        QFile(file).open(QIODevice::WriteOnly);
    }
    ModalCatcher catcher(QMessageBox::Yes);
    {
        // The block destroys this viewer before the second one starts. The catcher outlives both,
        // so the single text expected after the second run also proves that the first run asked
        // nothing.
        TfrmMRL viewer;
        viewer.show();
        EXPECT_TRUE(viewer.close());
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << "only other albums' thumbnails are there";

    QDir().mkpath(albumCache());
    QFile(albumCache() + "/a.bmp").open(QIODevice::WriteOnly);
    {
        TfrmMRL viewer;
        viewer.show();
        EXPECT_TRUE(viewer.close());
    }
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].contains(albumCache() + "/")) << catcher.texts[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(albumCache()));
    EXPECT_TRUE(QFileInfo::exists(otherAlbum));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(ViewerExit, AFolderThatIsNotOurOwnIsNotOffered) {
    QTemporaryDir elsewhere;
    QFile(elsewhere.path() + "/keep.bmp").open(QIODevice::WriteOnly);
    // The cache path itself becomes a link, so albumCache() exists when it is looked up but really
    // lies in the other folder. Answering "Yes" to a question here would delete files outside the
    // temporary folder.
    QFile::link(elsewhere.path(), cache());
    QDir().mkpath(albumCache()); // inside the linked folder
    ModalCatcher catcher(QMessageBox::Yes);
    {
        TfrmMRL viewer;
        viewer.show();
        EXPECT_TRUE(viewer.close());
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << "a link named like the folder";
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/keep.bmp"));

    // Removes the link alone and leaves its target. A real folder must then take the same path, so
    // that its owner is the only thing wrong in the second half.
    QFile::remove(cache());
    QDir().mkpath(albumCache());
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(cache()).constData(), kNobody, kNobody), 0);
    {
        TfrmMRL viewer;
        viewer.show();
        EXPECT_TRUE(viewer.close());
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << "another user's folder";
    EXPECT_TRUE(QFileInfo(cache()).isDir());
}

TEST_F(ViewerExit, ThumbnailsThatCannotBeDeletedAreReportedAndTheViewerStillCloses) {
    // Root is needed to give files away, yet root also ignores permission bits. The folder is
    // therefore prepared as root and closed as an ordinary user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test hands the folder to an ordinary user, which needs root";
    // A folder the user cannot empty: its own, with a sub-folder it may not write into.
    const QString locked = albumCache() + "/pic";
    QDir().mkpath(locked);
    QFile(locked + "/a.bmp").open(QIODevice::WriteOnly);
    // Every level changes owner, so the folder counts as the user's own and is offered for
    // deletion. Otherwise the question would be left out, as in the test before, and the failure
    // would never be reached.
    for (const QString& path : {temp.path(), cache(), albumCache(), locked, locked + "/a.bmp"})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ExeOther | QFile::ReadOther);
    // Removing a file needs write permission on the folder that holds it, so taking that away from
    // "pic" is what keeps a.bmp in place.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    ModalCatcher catcher(QMessageBox::Yes);
    TfrmMRL viewer;
    viewer.show();
    bool closed = false;
    {
        mrl::test::AsOrdinaryUser nobody;
        closed = viewer.close();
    }
    EXPECT_TRUE(closed);
    // The first text is the question and the second is the report of what could not be deleted.
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_EQ(catcher.texts[1], "Не удалось удалить всё из папки " + albumCache() + "/.");
    EXPECT_TRUE(QFileInfo::exists(locked + "/a.bmp"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ViewerExit, TheEditorCommandRestartsOnTheEditedAlbum) {
    ModalCatcher catcher;
    TfrmMRL viewer;
    TfrmOptions editor;
    viewer.setEditorWindow(&editor);
    viewer.show();
    // Leaves the first page on purpose, so that page 0 after the editor closes shows a real
    // restart and not an unchanged position.
    viewer.tbnNextClick();
    ASSERT_EQ(viewer.photoList(), QStringList({a, b, c}));
    ASSERT_EQ(viewer.currentPage(), 2);

    bool shownModally = false;
    // Triggering the gear does not return while the modal editor is open, so the editor is driven
    // from a timer that fires inside its event loop. It must be set up before the trigger.
    QTimer::singleShot(0, &editor, [&] {
        shownModally = editor.isVisible() && editor.isModal();
        QCoreApplication::processEvents(); // the editor's load
        // Index 2 is photo c. Moving it to the top turns a, b, c into c, a, b, the order expected
        // below. Saving has to come before closing for the viewer to read it back.
        editor.lbxFiles->setCurrentIndex(editor.albumItems()->index(2));
        editor.tbnTopClick();
        editor.chxStayOnTop->click();
        editor.tbnSave->trigger();
        editor.tbnClose->trigger();
    });
    viewer.tbnOptions->trigger();

    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(viewer.photoList(), QStringList({c, a, b}));
    EXPECT_EQ(viewer.currentPage(), 0);
    EXPECT_TRUE(viewer.stayOnTop());
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// An album that is not on a disc but cannot be written (a write-protected stick, another
// user's folder) says so at the gear, with the reason, instead of taking edits it cannot save.
TEST_F(ViewerExit, TheGearOfAnAlbumThatCannotBeWrittenSaysWhyAndOpensNoEditor) {
    ModalCatcher catcher;
    TfrmMRL viewer;
    TfrmOptions editor;
    viewer.setEditorWindow(&editor);
    viewer.show();
    bool editorShown = false;
    QTimer watch;
    // If the editor did open, its modal loop would block the test. The timer runs inside that
    // loop, notes the fact and closes the window, so the test fails instead of hanging.
    QObject::connect(&watch, &QTimer::timeout, &editor, [&] {
        if (editor.isVisible()) {
            editorShown = true;
            editor.close();
        }
    });
    watch.start(20);
    // Nobody may write to the folder, but others may still read and enter it, so the album stays
    // viewable. The gear is pressed as an ordinary user because root would not be stopped by these
    // bits.
    QFile::setPermissions(album.path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        mrl::test::AsOrdinaryUser nobody;
        viewer.tbnOptions->trigger();
    }
    // Write permission comes back before the checks, because a failing ASSERT leaves the test at
    // once and would skip it.
    QFile::setPermissions(album.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(editorShown);
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(catcher.titles[0], "Фотоальбом");
    EXPECT_TRUE(catcher.texts[0].startsWith("Этот альбом можно только смотреть: у вас нет права "
                                            "изменять папку " +
                                            album.path()))
        << catcher.texts[0].toStdString();
    EXPECT_EQ(viewer.photoList(), QStringList({a, b, c})) << "the album is still shown";
}

} // namespace
