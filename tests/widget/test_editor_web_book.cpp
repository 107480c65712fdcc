// The editor's save brings the web book up to date in the background: the progress bar shows
// while pages are composed, the editor stays usable, and closing it waits for the book.
#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QTest>

#include "editor/WebBookUpdate.h"
#include "editor/options.h"
#include "support/AlbumFolder.h"

using mrl::test::AlbumFolder;

namespace {

class EditorWebBook : public ::testing::Test {
protected:
    void SetUp() override {
        album.writeSkin();
        for (int i = 0; i < 6; ++i)
            album.writePicture(QStringLiteral("pic/%1.jpg").arg(i), 1600, 1200,
                               QColor::fromHsv(i * 50, 200, 200));
        editor.show();
        QCoreApplication::processEvents(); // the load runs once the window is up
    }

    AlbumFolder album;
    TfrmOptions editor;
};

TEST_F(EditorWebBook, SavingWritesTheBookInTheBackgroundWithProgress) {
    editor.tbnSaveClick();
    EXPECT_TRUE(editor.webBook->running());
    EXPECT_TRUE(editor.webBook->progressBar()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!editor.webBook->running(), 60000);
    EXPECT_FALSE(editor.webBook->progressBar()->isVisible());
    ASSERT_TRUE(editor.webBook->lastOutcome().has_value());
    EXPECT_TRUE(editor.webBook->lastOutcome()->error.isEmpty());
    EXPECT_EQ(editor.webBook->lastOutcome()->result.pages, 3);
    EXPECT_EQ(editor.webBook->lastOutcome()->result.composed, 3);
    EXPECT_TRUE(QFile::exists(album.file("index.html")));
    EXPECT_TRUE(QFile::exists(album.file("web-album/album.js")));

    // Saved again unchanged: nothing to compose.
    editor.tbnSaveClick();
    QTRY_VERIFY_WITH_TIMEOUT(!editor.webBook->running(), 60000);
    EXPECT_EQ(editor.webBook->lastOutcome()->result.composed, 0);
}

TEST_F(EditorWebBook, ClosingWaitsForTheBookAndASecondCloseStopsIt) {
    editor.tbnSaveClick();
    editor.close();
    EXPECT_TRUE(editor.isVisible()) << "the close waits for the book";
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isVisible(), 60000);
    EXPECT_TRUE(QFile::exists(album.file("web-album/album.js")));

    // Another save with a new photo; two closes: the writing stops at its next page and the
    // editor closes, leaving the complete previous book.
    editor.show();
    QCoreApplication::processEvents();
    const QByteArray previous = [&] {
        QFile file(album.file("web-album/album.js"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    album.writePicture("pic/6.jpg", 1600, 1200, Qt::white);
    QFile::remove(album.file("mrl.lst"));
    editor.FormActivate(); // the editor reads the photo folder again
    editor.tbnSaveClick();
    editor.close();
    editor.close();
    QTRY_VERIFY_WITH_TIMEOUT(!editor.isVisible(), 10000);
    QFile file(album.file("web-album/album.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    EXPECT_TRUE(now == previous || now.contains("\"photoCount\":7")) << "a whole book, old or new";
}

} // namespace

namespace {

TEST_F(EditorWebBook, ASaveDuringTheWritingWritesTheBookOfTheNewList) {
    editor.tbnSaveClick();
    album.writePicture("pic/6.jpg", 1600, 1200, Qt::white);
    QFile::remove(album.file("mrl.lst"));
    editor.FormActivate(); // the editor reads the photo folder again: seven photos
    editor.tbnSaveClick();
    QTRY_VERIFY_WITH_TIMEOUT(!editor.webBook->running(), 60000);
    ASSERT_TRUE(editor.webBook->lastOutcome().has_value());
    EXPECT_EQ(editor.webBook->lastOutcome()->result.pages, 4);
    QFile file(album.file("web-album/album.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"photoCount\":7"));
}

} // namespace
