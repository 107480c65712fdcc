// An album on a medium that fails while it is used (the tests' own FUSE file system): a photo
// whose read fails half-way, files and the whole album folder that vanish, and an editor that
// never writes a cut list because a read failed nor loses the old one when a save fails.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QTest>

#include "editor/ThumbnailDelegate.h"
#include "editor/ThumbnailMaker.h"
#include "editor/options.h"
#include "platform/ProgramFile.h"
#include "services/album/AlbumItems.h"
#include "services/picture/Thumbnail.h"
#include "support/AlbumFolder.h"
#include "support/FailingFs.h"
#include "support/FileBytes.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::FailingFs;
using mrl::test::ModalCatcher;
using mrl::test::readBytes;

namespace {

// A photo of coloured noise: it does not compress, so its pixels take most of the file and a
// read that fails half-way fails in the middle of the pixels.
QByteArray noisePhoto(const char* format, int seed) {
    QImage image(320, 240, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// The album lives in "album/" of the stick, so that the whole folder can vanish.
class FailingMedia : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stick.failure.isEmpty()) << stick.failure.toStdString();
        mrl::setProgramFilePathForTesting(stick.file("album/mrl.bin"));
        for (const char* piece : {"l", "11", "12", "21", "22"})
            source.writePicture(QStringLiteral("album/mrl/%1.bmp").arg(QLatin1String(piece)), 8, 8,
                                QColor(200, 180, 150));
    }
    // Photos "pic/NN.<extension>" of noise, in album order, with a list naming them.
    void writePhotos(int count, const char* extension, const char* format) {
        QByteArray list;
        for (int n = 0; n < count; ++n) {
            const QString name = QStringLiteral("%1.%2")
                                     .arg(n, 2, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(extension));
            source.write("album/pic/" + name, noisePhoto(format, n));
            list += "[" + QByteArray::number(n) + "]\r\nPath=" + name.toLatin1() +
                    "\r\nText=photo " + QByteArray::number(n) + "\r\n";
        }
        source.write("album/mrl.lst", list);
    }
    qint64 sizeOf(const QString& relative) const { return QFileInfo(source.file(relative)).size(); }

    AlbumFolder source;
    FailingFs stick{source.path()};
    ModalCatcher catcher{QMessageBox::Ok};
};

// The user looks at the page until the pages around it are ready.
void lookAtPage(const TfrmMRL& viewer) {
    ASSERT_TRUE(QTest::qWaitFor([&viewer] { return viewer.pagesPrepared(); }, 10'000));
}

TEST_F(FailingMedia, APhotoWhoseReadFailsHalfWayIsReportedAndTheViewerGoesOn) {
    const std::pair<const char*, const char*> kinds[] = {
        {"jpg", "JPEG"}, {"bmp", "BMP"}, {"png", "PNG"}};
    for (const auto& [extension, format] : kinds) {
        SCOPED_TRACE(extension);
        writePhotos(6, extension, format);
        const QString failing = QStringLiteral("album/pic/02.%1").arg(QLatin1String(extension));
        stick.failReadsFrom(failing, sizeOf(failing) / 2);
        catcher.texts.clear();
        TfrmMRL viewer;
        const QImage firstPage = viewer.imgPic->picture().copy();
        const QString firstStatus = viewer.lblPicInfo->text();
        // The page of the failing photo was prepared in the background meanwhile: it must not
        // come out as a page with half a photo.
        lookAtPage(viewer);
        viewer.tbnNext->trigger();
        ASSERT_EQ(catcher.texts.size(), 1);
        EXPECT_EQ(catcher.texts[0],
                  QStringLiteral("Не удалось прочитать файл %1.").arg(stick.file(failing)));
        EXPECT_EQ(viewer.imgPic->picture(), firstPage) << "the page before stays";
        EXPECT_EQ(viewer.lblPicInfo->text(), firstStatus);

        // The viewer goes on: past the failing page, back to it (the same message), and home.
        viewer.tbnNext->trigger();
        EXPECT_EQ(viewer.lblPicInfo->text(), viewer.PageStatusText());
        EXPECT_NE(viewer.imgPic->picture(), firstPage);
        viewer.tbnPrev->trigger();
        ASSERT_EQ(catcher.texts.size(), 2);
        EXPECT_EQ(catcher.texts[1], catcher.texts[0]);
        viewer.tbnFirst->trigger();
        EXPECT_EQ(viewer.imgPic->picture(), firstPage);
        EXPECT_EQ(catcher.texts.size(), 2);
        stick.clearRules();
    }
}

TEST_F(FailingMedia, FilesThatVanishAfterDiscoveryAreReportedOrDoneWithout) {
    writePhotos(6, "jpg", "JPEG");
    TfrmMRL viewer;
    ASSERT_EQ(viewer.photoList().size(), 6);
    const QImage firstPage = viewer.imgPic->picture().copy();
    lookAtPage(viewer);

    // A photo of the next page is gone: its page is reported, the page before stays.
    stick.vanish("album/pic/03.jpg");
    viewer.tbnNext->trigger();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].startsWith(
        QStringLiteral("Не удалось открыть файл %1").arg(stick.file("album/pic/03.jpg"))))
        << catcher.texts[0].toStdString();
    EXPECT_EQ(viewer.imgPic->picture(), firstPage);

    // The list is gone: pages are still shown, without their captions.
    stick.vanish("album/mrl.lst");
    viewer.tbnNext->trigger();
    EXPECT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(viewer.currentPage(), 4);
    EXPECT_EQ(viewer.lblPicInfo->text(), viewer.PageStatusText());
    EXPECT_NE(viewer.imgPic->picture(), firstPage);
}

TEST_F(FailingMedia, TheWholeAlbumGoneKeepsThePageAndSaysWhyUntilItIsBack) {
    writePhotos(6, "jpg", "JPEG");
    TfrmMRL viewer;
    const QImage firstPage = viewer.imgPic->picture().copy();
    const QString firstStatus = viewer.lblPicInfo->text();
    lookAtPage(viewer);

    stick.vanish("album"); // the stick is pulled out
    viewer.tbnNext->trigger();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].startsWith(
        QStringLiteral("Папка альбома %1 не найдена").arg(stick.file("album/"))))
        << catcher.texts[0].toStdString();
    EXPECT_EQ(viewer.imgPic->picture(), firstPage);
    EXPECT_EQ(viewer.lblPicInfo->text(), firstStatus);
    viewer.tbnLast->trigger();
    EXPECT_EQ(catcher.texts.size(), 2);

    // Put back: the next turn shows the page the position has come to (the last one), and
    // the commands follow it again.
    stick.clearRules();
    viewer.tbnNext->trigger();
    EXPECT_EQ(catcher.texts.size(), 2);
    EXPECT_EQ(viewer.currentPage(), 4);
    EXPECT_EQ(viewer.lblPicInfo->text(), viewer.PageStatusText());
    EXPECT_NE(viewer.imgPic->picture(), firstPage);
    viewer.tbnFirst->trigger();
    EXPECT_EQ(viewer.imgPic->picture(), firstPage);
    EXPECT_EQ(catcher.texts.size(), 2);
}

TEST_F(FailingMedia, AListThatCannotBeReadIsNeverReplaced) {
    writePhotos(4, "jpg", "JPEG");
    const QByteArray list = readBytes(source.file("album/mrl.lst"));
    stick.failReadsFrom("album/mrl.lst", 0);
    TfrmOptions editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.texts.isEmpty(); }, 5000));
    EXPECT_TRUE(catcher.texts[0].startsWith(QStringLiteral("Не удалось прочитать список альбома")))
        << catcher.texts[0].toStdString();
    EXPECT_TRUE(editor.items().isEmpty());

    // Whatever the user does now, the list that could not be read stays as it was, also once
    // it reads again.
    editor.MarkModified();
    editor.tbnSave->trigger();
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_EQ(catcher.texts[1], catcher.texts[0]);
    stick.clearRules();
    editor.tbnSave->trigger();
    EXPECT_EQ(catcher.texts.size(), 3);
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(readBytes(source.file("album/mrl.lst")), list);

    // Opened again with the list readable, the editor has the whole album and saves it.
    editor.FormActivate();
    ASSERT_EQ(editor.items().size(), 4);
    editor.MarkModified();
    editor.tbnSave->trigger();
    EXPECT_EQ(catcher.texts.size(), 3);
    EXPECT_FALSE(editor.isModified());
}

TEST_F(FailingMedia, RowsStayWhileTheWholeAlbumIsGone) {
    writePhotos(4, "jpg", "JPEG");
    TfrmOptions editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.items().size() == 4; }, 5000));
    auto* thumbnails = qobject_cast<mrl::ThumbnailDelegate*>(editor.lbxFiles->itemDelegate());
    ASSERT_NE(thumbnails, nullptr);
    ASSERT_TRUE(thumbnails->maker().waitUntilIdle());

    // The stick is pulled out while rows without a thumbnail (never shown yet, say) are
    // painted: their photos are not gone for good, and the list a later save writes must
    // still hold them.
    stick.vanish("album");
    for (const QString& item : editor.items())
        QFile::remove(mrl::thumbnailPlace(mrl::ItemPath(item)).file);
    editor.lbxFiles->viewport()->repaint();
    ASSERT_TRUE(thumbnails->maker().waitUntilIdle());
    editor.lbxFiles->viewport()->repaint();
    QTest::qWait(100); // a row's removal is queued after the paint
    stick.clearRules();
    EXPECT_EQ(editor.items().size(), 4);
}

TEST_F(FailingMedia, APhotoThatFailsHalfWayIsNotCopiedIn) {
    writePhotos(2, "jpg", "JPEG");
    source.write("camera/new.jpg", noisePhoto("JPEG", 7));
    stick.failReadsFrom("camera/new.jpg", sizeOf("camera/new.jpg") / 2);
    TfrmOptions editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.items().size() == 2; }, 5000));
    editor.importPhotos({stick.file("camera/new.jpg")});
    editor.waitForBackgroundWork();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].startsWith(
        QStringLiteral("Не удалось прочитать %1").arg(stick.file("camera/new.jpg"))))
        << catcher.texts[0].toStdString();
    EXPECT_EQ(editor.items().size(), 2);
    EXPECT_EQ(QDir(source.file("album/pic")).entryList(QDir::Files),
              QStringList({"00.jpg", "01.jpg"}))
        << "no cut copy is left in the album";
}

TEST_F(FailingMedia, AFailedSaveKeepsTheOldFiles) {
    writePhotos(4, "jpg", "JPEG");
    const QByteArray list = readBytes(source.file("album/mrl.lst"));
    TfrmOptions editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.items().size() == 4; }, 5000));
    editor.selectRow(1);
    QTest::keyClicks(editor.edtText, "!");
    ASSERT_TRUE(editor.isModified());

    struct Failure {
        const char* what;
        void (FailingFs::*rule)(const QString&);
    };
    for (const Failure failure : {Failure{"writes fail", &FailingFs::failWrites},
                                  Failure{"stick pulled out", &FailingFs::vanish}}) {
        SCOPED_TRACE(failure.what);
        (stick.*failure.rule)("album");
        const qsizetype shown = catcher.texts.size();
        editor.tbnSave->trigger();
        EXPECT_EQ(catcher.texts.size(), shown + 1) << "the failure is said";
        EXPECT_TRUE(editor.isModified());
        stick.clearRules();
        EXPECT_EQ(readBytes(source.file("album/mrl.lst")), list);
        EXPECT_EQ(QDir(source.file("album")).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"mrl.lst"}))
            << "no temporary file is left";
    }
    // Back in place, the save goes through.
    editor.tbnSave->trigger();
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(readBytes(source.file("album/mrl.lst")).contains("photo 1!"));
}

} // namespace
