// The caption font travels with the album: the editor's save copies the chosen face into the
// album's own font folder, the write puts it on the stick, and the program registers what
// the folder holds. The face used is Z003 from Debian's URW fonts, which no album carries.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "editor/options.h"
#include "platform/FontFiles.h"
#include "services/album/AlbumFonts.h"
#include "services/album/AlbumWriter.h"
#include "services/album/PhotoImport.h"
#include "support/AlbumFolder.h"
#include "support/FileBytes.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;
using mrl::test::readBytes;

namespace {

const QString kFamily = QStringLiteral("Z003");

// Empty when the face is not installed. SetUp() checks that first, so the tests can use the path
// without asking again.
QString systemFace() {
    return mrl::fontFileOf(kFamily, false, false);
}

mrl::StoredFont fontNamed(const QString& name) {
    mrl::StoredFont font;
    font.name = name;
    return font;
}

class CaptionFontCarried : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so a machine without the
        // face gets this one message and not a series of misleading ones.
        ASSERT_FALSE(systemFace().isEmpty())
            << "the face Z003 is not installed (Debian's fonts-urw-base35, which "
               "scripts/setup.sh --test installs)";
        // A face counts as free to carry when it lies in the packaged folder. From anywhere else
        // the same face would be refused as one of unknown licence.
        ASSERT_TRUE(systemFace().startsWith(mrl::kPackagedFontFolder))
            << systemFace().toStdString();
        album.write("mrl.bin", "#!/bin/sh\n");
        album.writeSkin();
        album.writePicture("pic/a.jpg", 40, 30, Qt::red);
        album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=Море\r\n");
        editor.show();
        QCoreApplication::processEvents();
    }
    void chooseFont(const QString& family) {
        // Stands in for the font dialog, which would block the test. The family is captured by
        // value because the editor keeps the function after this call has returned.
        editor.chooseFont = [family](const QFont&) { return std::optional<QFont>(QFont(family)); };
        editor.btnFont->click();
    }
    // Relative, so that the same name can be looked up in the album and on the stick.
    QString carriedName() const { return "fonts/" + QFileInfo(systemFace()).fileName(); }

    AlbumFolder album;
    QTemporaryDir stick;
    TfrmOptions editor;
};

TEST_F(CaptionFontCarried, SaveCopiesTheChosenFaceOnceAndTheProgramRegistersIt) {
    chooseFont(kFamily);
    ModalCatcher catcher;
    editor.tbnSave->trigger();
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join("\n").toStdString();
    ASSERT_EQ(readBytes(album.file(carriedName())), readBytes(systemFace()));

    // A second save finds the face in the album and copies nothing more.
    editor.tbnSave->trigger();
    // Had the second save not recognised the face, a second file under a numbered name would lie
    // beside the first.
    EXPECT_EQ(QDir(album.file("fonts")).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(mrl::captionFace(album.path(), fontNamed(kFamily)).carriage,
              mrl::FontCarriage::Carried);

    // The album's copy is a face the program can draw with.
    EXPECT_EQ(mrl::registerAlbumFonts(album.path()), QStringList{kFamily});
}

TEST_F(CaptionFontCarried, WriteTakesTheFaceToTheStickWithoutTouchingTheAlbum) {
    chooseFont(kFamily);
    ModalCatcher catcher(QMessageBox::Ok);
    editor.chooseTargetFolder = [this] { return stick.path(); };
    editor.tbnWrite->trigger();
    // The copying goes on in the background, so neither the closing message nor the files on the
    // stick can be checked before this returns.
    editor.waitForBackgroundWork();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].contains("можно извлечь")) << catcher.texts[0].toStdString();
    EXPECT_EQ(readBytes(stick.path() + "/" + carriedName()), readBytes(systemFace()));
    // Nothing was saved in this test, so a font folder in the album could only come from the
    // write, which must leave the album as it is.
    EXPECT_FALSE(QFileInfo::exists(album.file("fonts")));
}

TEST_F(CaptionFontCarried, OnlyAFaceOfTheFamilyWithAFreeLicenceIsCarried) {
    const QByteArray face = readBytes(systemFace());
    const QString name = QFileInfo(systemFace()).fileName();
    const QString numbered = mrl::numberedName(name, 2);
    // `relative` is the place a face still has to be copied to, so it is empty unless the answer
    // is ToCarry. If the plain name is taken by a file with other contents, the numbered name is
    // expected and the existing file is left alone. For the unknown licence, Z003 is found as
    // usual, but the folder given as the packaged one does not hold it.
    const struct {
        const char* what;
        QString family;
        QByteArray inFontFolder; // what "fonts/<name of the face>" holds, if anything
        QString packagedFolder;
        mrl::FontCarriage carriage;
        QString relative;
    } cases[] = {
        {"a packaged face",
         kFamily,
         {},
         mrl::kPackagedFontFolder,
         mrl::FontCarriage::ToCarry,
         "fonts/" + name},
        {"the face the album holds",
         kFamily,
         face,
         mrl::kPackagedFontFolder,
         mrl::FontCarriage::Carried,
         {}},
        {"another file under its name", kFamily, "not this face", mrl::kPackagedFontFolder,
         mrl::FontCarriage::ToCarry, "fonts/" + numbered},
        {"a face of unknown licence",
         kFamily,
         {},
         album.path() + "no-such-folder",
         mrl::FontCarriage::UnknownLicence,
         {}},
        {"a name drawn by a stand-in",
         "Arial",
         {},
         mrl::kPackagedFontFolder,
         mrl::FontCarriage::NoFace,
         {}},
        {"a family this machine lacks",
         "Нет такого шрифта",
         {},
         mrl::kPackagedFontFolder,
         mrl::FontCarriage::NoFace,
         {}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since a face left by the one before would turn ToCarry into
        // Carried.
        QDir(album.file("fonts")).removeRecursively();
        // Tests for null and not for empty: the {} in the table means that no file is written at
        // all.
        if (!c.inFontFolder.isNull())
            album.write("fonts/" + name, c.inFontFolder);
        // Only looks the face up, with the packaged folder passed in so that the licence rule can
        // be tried without installing other fonts.
        const mrl::CaptionFace found =
            mrl::captionFace(album.path(), fontNamed(c.family), c.packagedFolder);
        EXPECT_EQ(found.carriage, c.carriage) << c.what;
        EXPECT_EQ(found.relative, c.relative) << c.what;
    }
}

} // namespace
