// The viewer's start-up paths on real album folders: album from the list file, the photo
// folder as fallback, the empty album, a missing skin, and running from a disc.
#include <sys/vfs.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "platform/DiscFileSystem.h"
#include "platform/PortableRuntime.h"
#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// Windows-1251 bytes as the album list stores them.
QByteArray listFile(const QStringList& paths) {
    // Sections are numbered from 0 in the order of the paths, so {"c.bmp"} gives
    // "[0]\r\nPath=c.bmp\r\nText=\r\n". Paths must stay within Latin-1, since toLatin1 cannot
    // carry Cyrillic names.
    QByteArray bytes = "[Info]\r\nProgram=Marivell v2.1\r\n";
    for (int n = 0; n < paths.size(); ++n)
        bytes += "[" + QByteArray::number(n) + "]\r\nPath=" + paths[n].toLatin1() + "\r\nText=\r\n";
    return bytes;
}

// Each test gets its own fixture and so a fresh album, with the skin already written. Tests add
// their files before they build TfrmMRL, because the photo list and any message are settled in its
// constructor.
class ViewerStartup : public ::testing::Test {
protected:
    void SetUp() override { album.writeSkin(); }
    AlbumFolder album;
};

TEST_F(ViewerStartup, TakesTheAlbumFromTheListFileInItsOrder) {
    const QString c = album.writePicture("pic/c.bmp", 40, 30);
    const QString a = album.writePicture("pic/a.jpg", 30, 40);
    album.writePicture("pic/unlisted.jpg", 10, 10);
    // One entry is relative to the photo folder, one to the album with a Windows separator, and
    // one names no file. The last is dropped silently. Listing c before a shows that the result
    // follows the list and not the alphabet.
    album.write("mrl.lst", listFile({"c.bmp", "pic\\a.jpg", "missing.jpg"}));

    // The catcher has to exist before the viewer, whose constructor can already raise a message.
    ModalCatcher catcher;
    TfrmMRL viewer;
    EXPECT_EQ(viewer.photoList(), QStringList({c, a}));
    EXPECT_EQ(viewer.currentPage(), 0);
    EXPECT_FALSE(viewer.quitRequested());
    EXPECT_TRUE(catcher.texts.isEmpty());
    // The size text may arrive only after the constructor returns, so the event loop runs until it
    // does. The check of the beginning of the text relies on this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.lblSizes->text().endsWith(" Mb "); }));
    EXPECT_TRUE(viewer.lblSizes->text().startsWith(" Размер файлов: "));
    // Two photos make one page: nothing to turn to.
    for (QAction* command : {viewer.tbnFirst, viewer.tbnPrev, viewer.tbnNext, viewer.tbnLast,
                             viewer.mnnFirst, viewer.mnnPrev, viewer.mnnNext, viewer.mnnLast})
        EXPECT_FALSE(command->isEnabled());
    EXPECT_TRUE(viewer.mnnSlide->isEnabled());
}

TEST_F(ViewerStartup, SearchesThePhotoFolderWhenNoListedPhotoExists) {
    album.write("mrl.lst", listFile({"gone.jpg"}));
    const QString d = album.writePicture("pic/x/d.jpg", 10, 10);
    const QString b = album.writePicture("pic/b.BMP", 10, 10);
    const QString a = album.writePicture("pic/a.jpg", 10, 10);
    album.write("pic/notes.txt", "not a photo");

    ModalCatcher catcher;
    TfrmMRL viewer;
    // The sub-folder's photo comes before the folder's own, which follow by name although b was
    // written before a. The upper-case extension of b.BMP is accepted and notes.txt is skipped.
    EXPECT_EQ(viewer.photoList(), QStringList({d, a, b}));
    EXPECT_TRUE(catcher.texts.isEmpty());
}

TEST_F(ViewerStartup, EmptyAlbumExplainsOpensTheListAndThePhotoFolderAndQuits) {
    album.write("mrl.lst", listFile({"gone.jpg"}));

    ModalCatcher catcher;
    TfrmMRL viewer;
    // A fatal check, because the lines below read element 0 of the lists.
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(catcher.titles[0], QStringLiteral("Фотоальбом"));
    EXPECT_EQ(
        catcher.texts[0],
        QStringLiteral("В следующей папке отсутствуют изображения:\n") +
            QDir::toNativeSeparators(album.file("pic")) +
            QStringLiteral(
                "\nДля отображения изображения нужно размещать в этой папке.\n"
                "Поддерживаются форматы *.jpg;*.jpeg;*.bmp;*.heic;*.heif;*.avif;*.webp;*.png\n\n"
                "Также возможно, что рядом с программой есть файл mrl.lst\n"
                "Если это так, то список не соответствует имеющимся файлам."));
    // The order matters here: the list file is opened first, then the photo folder.
    EXPECT_EQ(catcher.openedUrls, QList<QUrl>({QUrl::fromLocalFile(album.file("mrl.lst")),
                                               QUrl::fromLocalFile(album.file("pic"))}));
    EXPECT_TRUE(viewer.quitRequested());
    EXPECT_TRUE(QFileInfo(album.file("pic")).isDir()) << "the photo folder is created";
}

TEST_F(ViewerStartup, EmptyAlbumWithoutListFileOpensOnlyThePhotoFolder) {
    ModalCatcher catcher;
    TfrmMRL viewer;
    EXPECT_EQ(catcher.openedUrls, QList<QUrl>({QUrl::fromLocalFile(album.file("pic"))}));
    EXPECT_TRUE(viewer.quitRequested());
}

// The album the editor's new-album command made and started opens in its editor, once: when
// the editor closes with the album still empty, the usual explanation follows.
TEST_F(ViewerStartup, ANewAlbumOpensInItsEditorInsteadOfExplainingAndQuitting) {
    // The variable must be set before prepareRuntime, which removes it from the environment but
    // keeps the fact for this process. The viewer built afterwards then asks for its editor
    // instead of explaining and quitting.
    qputenv(mrl::kNewAlbumVariable, "1");
    mrl::prepareRuntime();
    EXPECT_FALSE(qEnvironmentVariableIsSet(mrl::kNewAlbumVariable))
        << "a program the album starts must not take itself for a new album";
    ModalCatcher catcher;
    {
        // The inner block destroys this viewer before the runtime is prepared again below.
        TfrmMRL viewer;
        EXPECT_TRUE(catcher.texts.isEmpty());
        EXPECT_TRUE(catcher.openedUrls.isEmpty());
        EXPECT_FALSE(viewer.quitRequested());
        EXPECT_TRUE(viewer.editorRequested());

        // The call uses up the request. With the album still empty afterwards, the one message
        // appears and the viewer asks to quit, as in an ordinary empty start.
        viewer.openEditorOnStart(); // no editor window: it closes at once
        EXPECT_FALSE(viewer.editorRequested());
        EXPECT_EQ(catcher.texts.size(), 1);
        EXPECT_TRUE(viewer.quitRequested());
    }
    // The new-album state outlives the viewer, so without this second call it would leak into the
    // tests that run after this one.
    mrl::prepareRuntime(); // the variable is gone: later viewers start as usual
    EXPECT_FALSE(mrl::startedAsNewAlbum());
}

// Uses no ViewerStartup fixture, since its SetUp would write the skin whose absence is tested.
TEST(ViewerSkinCheck, MissingSkinIsReportedOnlyWhenAllFivePiecesAreGone) {
    struct Case {
        QStringList pieces;
        bool reported;
    };
    // A single piece is enough to silence the message, as are four without the fifth; only a skin
    // folder with no pieces is reported.
    const Case cases[] = {
        {{}, true},
        {{"mrl/22.bmp"}, false},
        {{"mrl/11.bmp", "mrl/12.bmp", "mrl/21.bmp", "mrl/22.bmp"}, false},
    };
    for (const Case& c : cases) {
        AlbumFolder album;
        // One photo keeps the album from being empty, so a request to quit can come only from the
        // missing skin.
        album.writePicture("pic/a.jpg", 10, 10);
        for (const QString& piece : c.pieces)
            album.writePicture(piece, 4, 4);
        ModalCatcher catcher;
        TfrmMRL viewer;
        const QString message =
            QStringLiteral("Отсутствуют изображения, требуемые для показа фотографий!\n"
                           "Возможно вы забыли скопировать вместе с файлом папку mrl.");
        EXPECT_EQ(catcher.texts.contains(message), c.reported) << c.pieces.join(',').toStdString();
        EXPECT_EQ(viewer.quitRequested(), c.reported);
        EXPECT_EQ(viewer.photoList().size(), 1) << "discovery still runs";
    }
}

TEST_F(ViewerStartup, FromADiscThereIsNoEditorAndNoPhotoFolderIsMade) {
    for (const long fileSystem : {mrl::kIso9660Magic, mrl::kUdfMagic}) {
        AlbumFolder disc;
        disc.writeSkin();
        // The replacement reports success and the chosen file system type for every path, so an
        // ordinary temporary folder passes for a disc.
        mrl::setStatfsForTesting([fileSystem](const char*, struct statfs* info) {
            info->f_type = fileSystem;
            return 0;
        });
        ModalCatcher catcher;
        TfrmMRL viewer;
        // An empty function ends the replacement. The viewer is already built, so the checks below
        // see what it decided while it was in force.
        mrl::setStatfsForTesting({});
        EXPECT_FALSE(viewer.tbnOptions->isVisible() || viewer.Sep4->isVisible());
        EXPECT_FALSE(QFileInfo::exists(disc.file("pic")));
        EXPECT_TRUE(catcher.openedUrls.isEmpty()) << "no photo folder to show";
        EXPECT_TRUE(viewer.quitRequested());
    }
    // The counterpart without the replacement: the same two items are visible, so it was the file
    // system type that hid them.
    ModalCatcher catcher;
    TfrmMRL onDisk;
    EXPECT_TRUE(onDisk.tbnOptions->isVisible() && onDisk.Sep4->isVisible());
}

} // namespace
