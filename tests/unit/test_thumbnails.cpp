// The thumbnail cache on real files: thumbnail names, the private cache folder, and making a
// thumbnail file once per photo.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "services/SysDocs.h"
#include "services/Thumbnail.h"
#include "support/AlbumFolder.h"

using mrl::test::AlbumFolder;

namespace {

TEST(ThumbnailFileName, MirrorsThePhotoFolderAndKeepsEveryOtherPathInsideTheCache) {
    const QString app = "/media/album/";
    const QString temp = "/tmp/";
    struct Case {
        const char* photo;
        const char* expected;
    } cases[] = {
        {"/media/album/pic/img01.jpg", "/tmp/mrl/img01.bmp"},
        {"/media/album/pic/2007/img01.JPEG", "/tmp/mrl/2007/img01.bmp"},
        {"/media/album/pic/2007/лето/a.b.c.bmp", "/tmp/mrl/2007/лето/a.b.c.bmp"},
        {"/media/album/pic/noext", "/tmp/mrl/noext.bmp"},
        {"/media/album/pic/dir.d/noext", "/tmp/mrl/dir.d/noext.bmp"},
        {"/media/album/pic/.hidden", "/tmp/mrl/.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::thumbnailFileNameIn(QString::fromUtf8(c.photo), app, temp),
                  QString::fromUtf8(c.expected))
            << c.photo;

    const char* outside[] = {
        "/home/user/sea.jpg",        "/media/album/picture.jpg",
        "/media/album/pic/../x.jpg", "/media/album/pic/a/../../../etc/x.jpg",
        "/media/album/pic/",         "relative/pic/a.jpg",
    };
    for (const char* photo : outside) {
        const QString name = mrl::thumbnailFileNameIn(QString::fromUtf8(photo), app, temp);
        EXPECT_TRUE(name.startsWith("/tmp/mrl/.outside/")) << photo << " -> " << name.toStdString();
        EXPECT_FALSE(name.contains("..")) << photo;
        EXPECT_EQ(name, mrl::thumbnailFileNameIn(QString::fromUtf8(photo), app, temp));
    }
    EXPECT_NE(mrl::thumbnailFileNameIn("/a/x.jpg", app, temp),
              mrl::thumbnailFileNameIn("/b/x.jpg", app, temp));
}

// An album folder as the program's own folder and a private temporary folder.
class ThumbnailCache : public ::testing::Test {
protected:
    void SetUp() override {
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        cache = temp_.path() + "/mrl";
    }
    void TearDown() override { qputenv("TMPDIR", savedTmp_); }

    QImage stored(const QString& relative) const { return QImage(cache + "/" + relative, "BMP"); }

    AlbumFolder album;
    QString cache;

private:
    QTemporaryDir temp_;
    QByteArray savedTmp_;
};

QColor centre(const QImage& image) {
    return image.pixelColor(15, 15);
}

TEST_F(ThumbnailCache, MadeOnceInAPrivateFolderAndReusedAfterThePhotoChanges) {
    const QString photo = album.writePicture("pic/2007/a.jpg", 400, 300, Qt::red);
    const mrl::Thumbnail first = mrl::obtainThumbnail(photo);
    EXPECT_EQ(first.state, mrl::ThumbnailState::Ready);
    const QImage file = stored("2007/a.bmp");
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(30, 30));
    EXPECT_GT(centre(file).red(), 200);
    EXPECT_LT(centre(file).green(), 60);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(cache).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A new picture under the same name, and a.bmp beside it: both show the old thumbnail.
    album.writePicture("pic/2007/a.jpg", 400, 300, Qt::blue);
    const QString bitmap = album.writePicture("pic/2007/a.bmp", 40, 30, Qt::green);
    EXPECT_GT(centre(mrl::obtainThumbnail(photo).picture).red(), 200);
    EXPECT_GT(centre(mrl::obtainThumbnail(bitmap).picture).red(), 200);
    EXPECT_EQ(QDir(cache + "/2007").entryList(QDir::Files), QStringList({"a.bmp"}));
}

TEST_F(ThumbnailCache, StretchesThePhotoWithoutKeepingItsProportions) {
    // Left half red, right half blue, 8 to 1 wide: each half must still fill half the square.
    QImage picture(1600, 200, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(800, 0, 800, 200, Qt::blue);
    const QString photo = album.file("pic/wide.jpg");
    QDir().mkpath(album.file("pic"));
    ASSERT_TRUE(picture.save(photo, "JPG", 95));
    const QImage thumbnail = mrl::obtainThumbnail(photo).picture;
    for (int y : {0, 15, 29}) {
        EXPECT_GT(thumbnail.pixelColor(3, y).red(), 200) << y;
        EXPECT_GT(thumbnail.pixelColor(26, y).blue(), 200) << y;
    }
}

TEST_F(ThumbnailCache, MissingPhotoGetsAWhiteFileAndUnreadablePhotoGetsNone) {
    const mrl::Thumbnail gone = mrl::obtainThumbnail(album.file("pic/gone.jpg"));
    EXPECT_EQ(gone.state, mrl::ThumbnailState::PhotoMissing);
    EXPECT_EQ(stored("gone.bmp").pixelColor(0, 0), QColor(Qt::white));
    // Once the white file is there, the missing photo is no longer noticed.
    EXPECT_EQ(mrl::obtainThumbnail(album.file("pic/gone.jpg")).state, mrl::ThumbnailState::Ready);

    const QString broken = album.write("pic/broken.jpg", "not a picture at all");
    const mrl::Thumbnail unreadable = mrl::obtainThumbnail(broken);
    EXPECT_EQ(unreadable.state, mrl::ThumbnailState::Undecodable);
    EXPECT_FALSE(unreadable.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cache + "/broken.bmp"));
}

TEST_F(ThumbnailCache, RefusesACacheFolderThatIsALinkOrSomeoneElses) {
    const QString photo = album.writePicture("pic/a.jpg", 40, 30, Qt::red);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), cache));
    EXPECT_FALSE(mrl::prepareThumbnailCacheFolder(cache));
    EXPECT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::CacheUnusable);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    ASSERT_TRUE(QFile::remove(cache));

    ASSERT_TRUE(QDir().mkdir(cache));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(cache).constData(), 65534, 65534), 0);
        EXPECT_FALSE(mrl::prepareThumbnailCacheFolder(cache));
        EXPECT_FALSE(QFileInfo::exists(cache + "/a.bmp"));
        ASSERT_EQ(::chown(QFile::encodeName(cache).constData(), 0, 0), 0);
    }
    // The user's own folder, once open to others, may hold what they put there: not used.
    for (mode_t mode : {0777, 0750, 0701}) {
        ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), mode), 0);
        EXPECT_FALSE(mrl::prepareThumbnailCacheFolder(cache)) << std::oct << mode;
        EXPECT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::CacheUnusable);
        EXPECT_FALSE(QFileInfo::exists(cache + "/a.bmp"));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0700), 0);
    EXPECT_TRUE(mrl::prepareThumbnailCacheFolder(cache));
}

// Symbolic links inside the cache folder are never followed: a thumbnail is written inside
// the folder or not at all.
TEST_F(ThumbnailCache, NeverWritesThroughALinkInsideTheCache) {
    const QString photo = album.writePicture("pic/2007/a.jpg", 40, 30, Qt::red);
    ASSERT_TRUE(mrl::prepareThumbnailCacheFolder(cache));
    QTemporaryDir outside;
    const QString target = outside.path() + "/target.bmp";
    struct Case {
        const char* what;
        const char* link; // below the cache folder
        QString pointsTo;
        bool targetExists;
    } cases[] = {
        {"sub-folder", "2007", outside.path(), false},
        {"thumbnail to a missing file", "2007/a.bmp", target, false},
        {"thumbnail to an existing file", "2007/a.bmp", target, true},
    };
    for (const Case& c : cases) {
        QDir(cache).removeRecursively();
        ASSERT_TRUE(mrl::prepareThumbnailCacheFolder(cache));
        QDir().mkpath(QFileInfo(cache + "/" + c.link).path());
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        ASSERT_TRUE(QFile::link(c.pointsTo, cache + "/" + c.link));
        mrl::obtainThumbnail(photo);
        const QStringList left = QDir(outside.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, c.targetExists ? QStringList({"target.bmp"}) : QStringList()) << c.what;
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "keep") << c.what;
            ASSERT_TRUE(QFile::remove(target));
        }
    }
    // A link in the thumbnail's place is replaced by a real thumbnail file.
    EXPECT_FALSE(QFileInfo(cache + "/2007/a.bmp").isSymLink());
    EXPECT_GT(centre(stored("2007/a.bmp")).red(), 200);
}

// A thumbnail file cut short (a full disk, a crash) or not made by us is made again.
TEST_F(ThumbnailCache, DamagedThumbnailFileIsMadeAgain) {
    const QString photo = album.writePicture("pic/a.jpg", 40, 30, Qt::red);
    ASSERT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::Ready);
    QFile made(cache + "/a.bmp");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray whole = made.readAll();
    made.close();
    QByteArray wrongSize;
    {
        QImage green(40, 30, QImage::Format_RGB888);
        green.fill(Qt::green);
        QBuffer buffer(&wrongSize);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(green.save(&buffer, "BMP"));
    }
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in the rows", whole.left(whole.size() / 2)},
        {"last row short", whole.left(whole.size() - 10)},
        {"cut in the header", whole.left(20)},
        {"empty", QByteArray()},
        {"not a bitmap", "not a bitmap at all"},
        {"another size", wrongSize},
    };
    // Each case changes the photo's colour, which shows whether the thumbnail was made again.
    bool blue = false;
    for (const Case& c : cases) {
        blue = !blue;
        const QColor colour = blue ? QColor(Qt::blue) : QColor(Qt::red);
        album.writePicture("pic/a.jpg", 40, 30, colour);
        QFile damaged(cache + "/a.bmp");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        damaged.close();
        const mrl::Thumbnail again = mrl::obtainThumbnail(photo);
        EXPECT_EQ(again.state, mrl::ThumbnailState::Ready) << c.what;
        EXPECT_EQ(again.picture.size(), QSize(30, 30)) << c.what;
        const QImage file = stored("a.bmp");
        EXPECT_EQ(file.size(), QSize(30, 30)) << c.what;
        // The centre, and the last pixel of the top row, which is stored last.
        for (const QImage& shown : {again.picture, file}) {
            for (const QColor pixel : {centre(shown), shown.pixelColor(29, 0)})
                EXPECT_GT(blue ? pixel.blue() : pixel.red(), 200) << c.what;
        }
        // Written through a temporary file that does not stay behind.
        EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList({"a.bmp"}))
            << c.what;
    }
}

// The editor makes thumbnails on several threads at once, and two lists may ask for the same
// photo: every call must still read its own photo and store a complete file.
TEST_F(ThumbnailCache, SeveralThreadsAtOnceEachGetTheirPhotosThumbnail) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QStringList photos;
    for (int n = 0; n < 4; ++n) {
        const char* kind = n % 2 == 0 ? "jpg" : "bmp";
        photos.append(
            album.writePicture(QString("pic/%1/p.%2").arg(n).arg(kind), 400, 300, colours[n]));
    }
    QList<mrl::ThumbnailPlace> places;
    for (const QString& photo : photos)
        places.append(mrl::thumbnailPlace(photo));
    constexpr int kThreads = 8;
    std::vector<std::vector<mrl::Thumbnail>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; n < photos.size(); ++n)
                results[t].push_back(mrl::obtainThumbnailAt(photos[n], places[n]));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < photos.size(); ++n) {
            EXPECT_EQ(results[t][n].state, mrl::ThumbnailState::Ready) << t << " " << n;
            const QColor pixel = centre(results[t][n].picture);
            EXPECT_LT(std::abs(pixel.red() - colours[n].red()) +
                          std::abs(pixel.green() - colours[n].green()) +
                          std::abs(pixel.blue() - colours[n].blue()),
                      30)
                << t << " " << n;
        }
    }
    for (int n = 0; n < photos.size(); ++n) {
        EXPECT_EQ(QDir(cache + QString("/%1").arg(n)).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"p.bmp"}));
        EXPECT_EQ(stored(QString("%1/p.bmp").arg(n)).size(), QSize(30, 30));
    }
}

} // namespace
