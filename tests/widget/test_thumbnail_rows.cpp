// Thumbnail rows painted by the list views: colours, the thumbnail's place, and the removal of
// a row whose photo and thumbnail are both gone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "editor/ThumbnailDelegate.h"
#include "editor/ThumbnailMaker.h"
#include "editor/options.h"
#include "services/album/AlbumItems.h"
#include "support/AlbumFolder.h"

using mrl::test::AlbumFolder;

namespace {

// Stands in for the maker's real work and records the order in which jobs start; while shut,
// every job waits at its start until the test opens the way.
class WatchedWork {
public:
    ~WatchedWork() { open(); }

    void watch(mrl::ThumbnailMaker& maker) {
        maker.setObtainForTesting([this](const QString& path, const mrl::ThumbnailPlace& place) {
            pass(path);
            return mrl::obtainThumbnailAt(path, place);
        });
    }
    void shut() {
        const std::lock_guard lock(mutex_);
        shut_ = true;
    }
    void open() {
        const std::lock_guard lock(mutex_);
        shut_ = false;
        opened_.notify_all();
    }
    QStringList calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // The standard library's lock and condition, whose waits the thread checker follows (Qt's
    // wait condition releases the lock inside Qt's library, where the checker cannot see it).
    void pass(const QString& path) {
        std::unique_lock lock(mutex_);
        calls_.append(path);
        opened_.wait(lock, [this] { return !shut_; });
    }

    std::mutex mutex_;
    std::condition_variable opened_;
    bool shut_ = false;
    QStringList calls_;
};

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
        work.watch(delegate().maker());
    }
    void TearDown() override {
        work.open(); // a failed test must not leave the list's maker waiting at its end
        qputenv("TMPDIR", savedTmp_);
    }

    mrl::ThumbnailDelegate& delegate() {
        return *static_cast<mrl::ThumbnailDelegate*>(list.itemDelegate());
    }

    // Paints the list once as the screen would and lets queued work run.
    QImage paintOnce() {
        list.show();
        QCoreApplication::processEvents(); // the view lays its rows out once shown
        const QImage image = list.viewport()->grab().toImage();
        QCoreApplication::processEvents();
        return image;
    }

    // Paints the list, waits for the thumbnails that painting asked for and paints again: the
    // image shows them.
    QImage paint() {
        paintOnce();
        EXPECT_TRUE(delegate().maker().waitUntilIdle());
        return paintOnce();
    }

    AlbumFolder album;
    QString cache;
    WatchedWork work; // outlives the list, whose maker may still wait for it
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
    EXPECT_TRUE(QFileInfo::exists(mrl::ThumbnailFileName(blue)));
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

    ASSERT_TRUE(QFile::remove(mrl::ThumbnailFileName(gone)));
    paint();
    EXPECT_EQ(model.stringList(), QStringList({kept}));
    EXPECT_EQ(QImage(mrl::ThumbnailFileName(gone)).pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(ThumbnailRows, UnreadablePhotoKeepsItsRowUntilItIsGone) {
    const QString broken = album.write("pic/broken.jpg", "no picture");
    model.setStringList({broken});
    const QImage image = paint();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(mrl::ThumbnailFileName(broken)));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
    paint();
    EXPECT_EQ(model.rowCount(), 1);

    // Deleted later, it follows the rule of every missing photo without a thumbnail.
    ASSERT_TRUE(QFile::remove(broken));
    paint();
    EXPECT_TRUE(model.stringList().isEmpty());
    EXPECT_EQ(QImage(mrl::ThumbnailFileName(broken)).pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(ThumbnailRows, MissingThumbnailsArePlaceholdersUntilMadeInTheBackgroundOnce) {
    const QString red = album.writePicture("pic/red.jpg", 400, 300, Qt::red);
    const QString blue = album.writePicture("pic/2007/blue.bmp", 40, 30, Qt::blue);
    model.setStringList({red, blue});
    work.shut();
    // The paint does not wait for the photos: it shows empty frames on the row colours.
    for (int again = 0; again < 3; ++again) {
        const QImage image = paintOnce();
        EXPECT_EQ(image.pixelColor(15, 15), QColor(252, 235, 235));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(190, 190, 190));
        EXPECT_EQ(image.pixelColor(15, 32 + 15), QColor(238, 248, 251));
    }
    EXPECT_TRUE(delegate().maker().isPending(red));
    EXPECT_TRUE(delegate().maker().isPending(blue));
    EXPECT_FALSE(QFileInfo::exists(mrl::ThumbnailFileName(red)));

    work.open();
    ASSERT_TRUE(delegate().maker().waitUntilIdle());
    QCoreApplication::processEvents();
    const QImage image = paintOnce();
    EXPECT_GT(image.pixelColor(15, 15).red(), 200);
    EXPECT_EQ(image.pixelColor(15, 32 + 15), QColor(Qt::blue));
    EXPECT_TRUE(QFileInfo::exists(mrl::ThumbnailFileName(red)));
    EXPECT_TRUE(QFileInfo::exists(mrl::ThumbnailFileName(blue)));
    // Three paints asked for each photo; each was made once, and later paints read its file.
    QStringList calls = work.calls();
    calls.sort();
    EXPECT_EQ(calls, QStringList({blue, red}));
}

TEST_F(ThumbnailRows, ThumbnailThatCannotBeStoredIsMadeOnceAndKeptInMemory) {
    // A cache folder that others may enter is not used.
    ASSERT_TRUE(QDir().mkpath(cache));
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0755), 0);
    const QString red = album.writePicture("pic/red.bmp", 40, 30, Qt::red);
    model.setStringList({red});
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(paint().pixelColor(15, 15), QColor(Qt::red)) << again;
    EXPECT_EQ(work.calls(), QStringList({red}));
    EXPECT_FALSE(QFileInfo::exists(mrl::ThumbnailFileName(red)));
}

TEST_F(ThumbnailRows, PhotoThatVanishesWhileItsThumbnailIsMadeLosesItsRow) {
    const QString kept = album.writePicture("pic/kept.bmp", 40, 30, Qt::red);
    const QString gone = album.writePicture("pic/gone.bmp", 40, 30, Qt::blue);
    model.setStringList({kept, gone});
    work.shut();
    paintOnce();
    ASSERT_TRUE(QFile::remove(gone));
    work.open();
    paint();
    EXPECT_EQ(model.stringList(), QStringList({kept}));
    EXPECT_EQ(QImage(mrl::ThumbnailFileName(gone)).pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(ThumbnailRows, APhotoPutBackBeforeItsRowIsPaintedAgainKeepsItsRow) {
    const QString back = album.writePicture("pic/back.bmp", 40, 30, Qt::blue);
    model.setStringList({back});
    work.shut();
    paintOnce();
    ASSERT_TRUE(QFile::remove(back));
    work.open();
    ASSERT_TRUE(delegate().maker().waitUntilIdle()); // the maker found it gone
    album.writePicture("pic/back.bmp", 40, 30, Qt::blue);
    paint();
    EXPECT_EQ(model.stringList(), QStringList({back}));
}

TEST_F(ThumbnailRows, EditorListDropsTheItemOfAVanishedPhoto) {
    const QString a = album.writePicture("pic/a.bmp", 40, 30, Qt::red);
    const QString b = album.writePicture("pic/b.bmp", 40, 30, Qt::blue);
    TfrmOptions editor;
    editor.show();
    QCoreApplication::processEvents(); // the album loads once the window is up
    editor.albumItems()->setItems({mrl::MakeItem(a, "x"), mrl::MakeItem(b, "bee")});
    // The photo that vanishes is the selected one, chosen before its row is first painted.
    editor.lbxFiles->setCurrentIndex(editor.albumItems()->index(1));
    ASSERT_EQ(editor.edtText->text(), "bee");
    QFile::remove(b);
    editor.lbxFiles->viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.items(), QStringList({mrl::MakeItem(a, "x")}));
    EXPECT_EQ(editor.selectedRow(), -1);
    EXPECT_EQ(editor.edtText->text(), "");
    QTest::keyClicks(editor.edtText, "!");
    EXPECT_EQ(editor.items(), QStringList({mrl::MakeItem(a, "x")})) << "no item takes the text";
}

} // namespace

namespace {

// The maker alone, with a temporary folder of its own and its work watched.
class ThumbnailMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    }
    void TearDown() override {
        work.open(); // a failed test must not leave a maker waiting at its end
        qputenv("TMPDIR", savedTmp_);
    }
    // Gives `maker` one thread and holds it with the job for `path`.
    void holdOnlyThread(mrl::ThumbnailMaker& maker, const QString& path) {
        maker.setMaxThreads(1);
        work.watch(maker);
        work.shut();
        maker.request(path);
        while (work.calls().isEmpty())
            QThread::msleep(1);
    }

    QTemporaryDir temp;
    WatchedWork work; // outlives the makers, which may still wait for it

private:
    QByteArray savedTmp_;
};

TEST_F(ThumbnailMakerTest, NewestRequestFirstAndNoPhotoQueuedTwice) {
    mrl::ThumbnailMaker maker;
    QStringList reported;
    QObject::connect(&maker, &mrl::ThumbnailMaker::made,
                     [&](const QString& path, const mrl::Thumbnail&) { reported.append(path); });
    holdOnlyThread(maker, "/first");
    // B asked for again moves before C; A asked for again while it runs is not queued again.
    for (const char* path : {"/a", "/b", "/c", "/b", "/first"})
        maker.request(path);
    work.open();
    ASSERT_TRUE(maker.waitUntilIdle());
    EXPECT_EQ(work.calls(), QStringList({"/first", "/b", "/c", "/a"}));
    EXPECT_EQ(reported, work.calls());
}

TEST_F(ThumbnailMakerTest, DroppedRequestsAreNotMadeButTheRunningOneFinishes) {
    mrl::ThumbnailMaker maker;
    holdOnlyThread(maker, "/running");
    maker.request("/a");
    maker.request("/b");
    maker.dropPending();
    EXPECT_TRUE(maker.isPending("/running"));
    EXPECT_FALSE(maker.isPending("/a"));
    work.open();
    ASSERT_TRUE(maker.waitUntilIdle());
    EXPECT_EQ(work.calls(), QStringList({"/running"}));
    // Asked for again later, a dropped photo is made.
    maker.request("/a");
    ASSERT_TRUE(maker.waitUntilIdle());
    EXPECT_EQ(work.calls(), QStringList({"/running", "/a"}));
}

TEST_F(ThumbnailMakerTest, PhotosSharingAThumbnailFileAreMadeOnceByTheFirstAskedFor) {
    AlbumFolder album;
    const QString jpg = album.writePicture("pic/a.jpg", 40, 30, Qt::red);
    const QString bmp = album.writePicture("pic/a.bmp", 40, 30, Qt::blue);
    mrl::ThumbnailMaker maker;
    holdOnlyThread(maker, "/first");
    maker.request(jpg);
    maker.request(bmp); // newer, but its thumbnail file is already asked for
    work.open();
    ASSERT_TRUE(maker.waitUntilIdle());
    EXPECT_EQ(work.calls(), QStringList({"/first", jpg}));
    const QColor made = QImage(mrl::ThumbnailFileName(jpg)).pixelColor(15, 15);
    EXPECT_TRUE(made.red() > 200 && made.blue() < 60) << made.name().toStdString();
}

TEST_F(ThumbnailMakerTest, ClosingTheEditorDropsTheThumbnailsItAskedFor) {
    AlbumFolder album;
    QStringList items;
    for (int n = 0; n < 4; ++n)
        items.append(mrl::MakeItem(album.writePicture(QString("pic/%1.bmp").arg(n), 40, 30), ""));
    {
        TfrmOptions editor;
        auto& maker =
            static_cast<mrl::ThumbnailDelegate*>(editor.lbxFiles->itemDelegate())->maker();
        maker.setMaxThreads(1);
        work.watch(maker);
        work.shut();
        editor.show();
        QCoreApplication::processEvents(); // the album loads once the window is up
        editor.albumItems()->setItems(items);
        QCoreApplication::processEvents();
        editor.lbxFiles->viewport()->grab();
        while (work.calls().isEmpty())
            QThread::msleep(1);
        ASSERT_TRUE(editor.close());
        work.open();
        ASSERT_TRUE(maker.waitUntilIdle());
        // Only the photo that was being made when the editor closed.
        EXPECT_EQ(work.calls().size(), 1);
    }
    const QString albumCache = QFileInfo(mrl::ThumbnailFileName(album.file("pic/0.bmp"))).path();
    EXPECT_EQ(QDir(albumCache).entryList(QDir::Files).size(), 1);
}

} // namespace
