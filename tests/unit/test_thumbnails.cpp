// The thumbnail cache on real files: thumbnail names, the private cache folder, and making a
// thumbnail file once per photo and again when the photo changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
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

#include "services/sysdocs/SysDocs.h"
#include "services/picture/Thumbnail.h"
#include "support/AlbumFolder.h"

using mrl::test::AlbumFolder;

namespace {

TEST(ThumbnailFileName, MirrorsThePhotoFolderPerAlbumAndKeepsEveryOtherPathInsideTheCache) {
    const QString app = "/media/album/";
    const QString temp = "/tmp/";
    // The album's own folder of the cache: one level below it, named from the album's path.
    const QString albumCache =
        QFileInfo(mrl::thumbnailFileNameIn(app + "pic/x.jpg", app, temp)).path();
    EXPECT_TRUE(albumCache.startsWith("/tmp/mrl/album-")) << albumCache.toStdString();
    EXPECT_EQ(albumCache.count('/'), 3);
    struct Case {
        const char* photo;
        const char* expected; // below the album's folder
    } cases[] = {
        {"/media/album/pic/img01.jpg", "/img01.bmp"},
        {"/media/album/pic/2007/img01.JPEG", "/2007/img01.bmp"},
        {"/media/album/pic/2007/лето/a.b.c.bmp", "/2007/лето/a.b.c.bmp"},
        {"/media/album/pic/noext", "/noext.bmp"},
        {"/media/album/pic/dir.d/noext", "/dir.d/noext.bmp"},
        {"/media/album/pic/.hidden", "/.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::thumbnailFileNameIn(QString::fromUtf8(c.photo), app, temp),
                  albumCache + QString::fromUtf8(c.expected))
            << c.photo;

    // The same place below the photo folders of other albums is another file.
    for (const char* other : {"/media/album2/", "/media/Album/", "/home/user/album/"}) {
        const QString name =
            mrl::thumbnailFileNameIn(other + QString("pic/img01.jpg"), other, temp);
        EXPECT_TRUE(name.startsWith("/tmp/mrl/album-") && name.endsWith("/img01.bmp")) << other;
        EXPECT_NE(QFileInfo(name).path(), albumCache) << other;
    }

    const char* outside[] = {
        "/home/user/sea.jpg",        "/media/album/picture.jpg",
        "/media/album/pic/../x.jpg", "/media/album/pic/a/../../../etc/x.jpg",
        "/media/album/pic/",         "relative/pic/a.jpg",
    };
    for (const char* photo : outside) {
        const QString name = mrl::thumbnailFileNameIn(QString::fromUtf8(photo), app, temp);
        EXPECT_TRUE(name.startsWith("/tmp/mrl/outside/")) << photo << " -> " << name.toStdString();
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

    // The thumbnail file of the album's photo at `relative` (below "pic/"), and its folder.
    QString thumbnailOf(const QString& relative) const {
        return mrl::ThumbnailFileName(album.file("pic/" + relative));
    }
    QString albumCache() const { return QFileInfo(thumbnailOf("x")).path(); }
    QImage stored(const QString& relative) const { return QImage(thumbnailOf(relative), "BMP"); }

    AlbumFolder album;
    QString cache;

private:
    QTemporaryDir temp_;
    QByteArray savedTmp_;
};

QColor centre(const QImage& image) {
    return image.pixelColor(15, 15);
}

// A file's modification time, set to `seconds` and read back.
void setModified(const QString& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(ThumbnailCache, MadeOnceInAPrivateFolderAndKeptWhileThePhotoIsUnchanged) {
    const QString photo = album.writePicture("pic/2007/a.jpg", 400, 300, Qt::red);
    const mrl::Thumbnail first = mrl::obtainThumbnail(photo);
    EXPECT_EQ(first.state, mrl::ThumbnailState::Ready);
    const QImage file = stored("2007/a.jpg");
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(30, 30));
    EXPECT_GT(centre(file).red(), 200);
    EXPECT_LT(centre(file).green(), 60);
    EXPECT_EQ(thumbnailOf("2007/a.jpg"), albumCache() + "/2007/a.bmp");
    for (const QString& folder : {cache, albumCache()}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
    // Asked for again, the file is read, not made again.
    const ino_t made = inodeOf(thumbnailOf("2007/a.jpg"));
    EXPECT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::Ready);
    EXPECT_EQ(mrl::readStoredThumbnail(photo, mrl::thumbnailPlace(photo)).size(), QSize(30, 30));
    EXPECT_EQ(inodeOf(thumbnailOf("2007/a.jpg")), made);
}

// A photo replaced or edited gets a new thumbnail: any change of its size or modification time.
TEST_F(ThumbnailCache, MadeAgainWhenThePhotoChanged) {
    const QString photo = album.file("pic/a.jpg");
    struct Case {
        const char* what;
        std::function<void(const QColor&)> change;
    } cases[] = {
        {"replaced by a newer picture",
         [&](const QColor& c) { album.writePicture("pic/a.jpg", 400, 300, c); }},
        {"replaced, its old time put back, another size",
         [&](const QColor& c) {
             album.writePicture("pic/a.jpg", 200, 100, c);
             setModified(photo, 1'500'000'000);
         }},
        {"replaced by a same-sized picture with an older time",
         [&](const QColor& c) {
             album.writePicture("pic/a.jpg", 200, 100, c);
             setModified(photo, 1'400'000'000);
         }},
    };
    album.writePicture("pic/a.jpg", 400, 300, Qt::green);
    setModified(photo, 1'500'000'000);
    ASSERT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::Ready);
    bool blue = false;
    for (const Case& c : cases) {
        blue = !blue;
        const QColor colour = blue ? QColor(Qt::blue) : QColor(Qt::red);
        c.change(colour);
        EXPECT_TRUE(mrl::readStoredThumbnail(photo, mrl::thumbnailPlace(photo)).isNull())
            << c.what << ": a stale file is not shown";
        const mrl::Thumbnail again = mrl::obtainThumbnail(photo);
        EXPECT_EQ(again.state, mrl::ThumbnailState::Ready) << c.what;
        for (const QImage& shown : {again.picture, stored("a.jpg")})
            EXPECT_GT(blue ? centre(shown).blue() : centre(shown).red(), 200) << c.what;
    }
    EXPECT_EQ(QDir(albumCache()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.bmp"}));
}

// a.jpg and a.bmp of one album share a thumbnail made from the one asked for first, for as
// long as that photo is unchanged; the same names in another album never share it.
TEST_F(ThumbnailCache, SharedWithinOneAlbumOnlyAndWhileItsPhotoIsUnchanged) {
    const QString jpeg = album.writePicture("pic/a.jpg", 400, 300, Qt::red);
    const QString bitmap = album.writePicture("pic/a.bmp", 40, 30, Qt::green);
    EXPECT_GT(centre(mrl::obtainThumbnail(jpeg).picture).red(), 200);
    for (int again = 0; again < 2; ++again) {
        EXPECT_GT(centre(mrl::obtainThumbnail(bitmap).picture).red(), 200) << again;
        EXPECT_GT(centre(mrl::obtainThumbnail(jpeg).picture).red(), 200) << again;
    }
    const ino_t shared = inodeOf(thumbnailOf("a.bmp"));
    album.writePicture("pic/a.bmp", 40, 30, Qt::blue); // not the photo it was made from
    EXPECT_GT(centre(mrl::obtainThumbnail(bitmap).picture).red(), 200);
    EXPECT_EQ(inodeOf(thumbnailOf("a.bmp")), shared);

    {
        AlbumFolder other;
        const QString otherJpeg = other.writePicture("pic/a.jpg", 400, 300, Qt::yellow);
        const mrl::Thumbnail its = mrl::obtainThumbnail(otherJpeg);
        EXPECT_GT(centre(its.picture).green(), 200);
        EXPECT_LT(centre(its.picture).blue(), 60);
        EXPECT_NE(mrl::ThumbnailFileName(otherJpeg), thumbnailOf("a.jpg"));
    }
    EXPECT_GT(centre(mrl::obtainThumbnail(jpeg).picture).red(), 200);

    // Once the photo it was made from is gone, the one still there supplies it.
    ASSERT_TRUE(QFile::remove(jpeg));
    EXPECT_GT(centre(mrl::obtainThumbnail(bitmap).picture).blue(), 200);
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
    EXPECT_EQ(stored("gone.jpg").pixelColor(0, 0), QColor(Qt::white));
    // Once the white file is there, the missing photo is no longer noticed.
    EXPECT_EQ(mrl::obtainThumbnail(album.file("pic/gone.jpg")).state, mrl::ThumbnailState::Ready);
    // Put back, it gets its own thumbnail; deleted again, that one stays.
    album.writePicture("pic/gone.jpg", 40, 30, Qt::red);
    EXPECT_GT(centre(mrl::obtainThumbnail(album.file("pic/gone.jpg")).picture).red(), 200);
    ASSERT_TRUE(QFile::remove(album.file("pic/gone.jpg")));
    const mrl::Thumbnail kept = mrl::obtainThumbnail(album.file("pic/gone.jpg"));
    EXPECT_EQ(kept.state, mrl::ThumbnailState::Ready);
    EXPECT_GT(centre(kept.picture).red(), 200);

    const QString broken = album.write("pic/broken.jpg", "not a picture at all");
    const mrl::Thumbnail unreadable = mrl::obtainThumbnail(broken);
    EXPECT_EQ(unreadable.state, mrl::ThumbnailState::Undecodable);
    EXPECT_FALSE(unreadable.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(thumbnailOf("broken.jpg")));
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
        EXPECT_FALSE(QFileInfo::exists(thumbnailOf("a.jpg")));
        ASSERT_EQ(::chown(QFile::encodeName(cache).constData(), 0, 0), 0);
    }
    // The user's own folder, once open to others, may hold what they put there: not used.
    for (mode_t mode : {0777, 0750, 0701}) {
        ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), mode), 0);
        EXPECT_FALSE(mrl::prepareThumbnailCacheFolder(cache)) << std::oct << mode;
        EXPECT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::CacheUnusable);
        EXPECT_FALSE(QFileInfo::exists(thumbnailOf("a.jpg")));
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
    const QString albumFolder = QFileInfo(albumCache()).fileName();
    struct Case {
        const char* what;
        QString link; // below the cache folder
        QString pointsTo;
        bool targetExists;
    } cases[] = {
        {"album folder", albumFolder, outside.path(), false},
        {"sub-folder", albumFolder + "/2007", outside.path(), false},
        {"thumbnail to a missing file", albumFolder + "/2007/a.bmp", target, false},
        {"thumbnail to an existing file", albumFolder + "/2007/a.bmp", target, true},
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
    EXPECT_FALSE(QFileInfo(thumbnailOf("2007/a.jpg")).isSymLink());
    EXPECT_GT(centre(stored("2007/a.bmp")).red(), 200);
}

// A thumbnail file cut short (a full disk, a crash) or not made by us is made again, even
// while the photo's size and time are those it recorded.
TEST_F(ThumbnailCache, DamagedThumbnailFileIsMadeAgain) {
    // A bitmap photo keeps its size whatever its colour; its time is put back after each write.
    const auto writePhoto = [&](const QColor& colour) {
        const QString photo = album.writePicture("pic/a.bmp", 40, 30, colour);
        setModified(photo, 1'500'000'000);
        return photo;
    };
    const QString photo = writePhoto(Qt::green);
    ASSERT_EQ(mrl::obtainThumbnail(photo).state, mrl::ThumbnailState::Ready);
    QFile made(thumbnailOf("a.bmp"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray whole = made.readAll();
    made.close();
    // The bitmap before the photo's stamp: its name, four numbers, the mark.
    const QByteArray bitmap = whole.left(whole.size() - int(strlen("a.bmp")) - 4 * 8 - 8);
    ASSERT_EQ(QImage::fromData(bitmap, "BMP").size(), QSize(30, 30));
    QByteArray wrongSize;
    {
        QImage red(40, 30, QImage::Format_RGB888);
        red.fill(Qt::red);
        QBuffer buffer(&wrongSize);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(red.save(&buffer, "BMP"));
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        bool madeAgain;
    } cases[] = {
        {"whole, the photo as recorded", whole, false},
        {"cut in the rows", bitmap.left(bitmap.size() / 2), true},
        {"last row short", bitmap.left(bitmap.size() - 10), true},
        {"cut in the header", bitmap.left(20), true},
        {"empty", QByteArray(), true},
        {"not a bitmap", "not a bitmap at all", true},
        {"another size", wrongSize, true},
        {"without the photo's stamp", bitmap, true},
        {"stamp cut short", whole.left(whole.size() - 3), true},
        // Thumbnails made before photos were turned upright may lie on their side.
        {"stamp of a thumbnail made before photos were turned upright",
         whole.left(whole.size() - 8) + "mrlStmp1", true},
    };
    // Each case changes the photo's colour, which shows whether the thumbnail was made again.
    bool blue = false;
    for (const Case& c : cases) {
        blue = !blue;
        const QColor colour = blue ? QColor(Qt::blue) : QColor(Qt::red);
        writePhoto(colour);
        QFile damaged(thumbnailOf("a.bmp"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        damaged.close();
        const mrl::Thumbnail again = mrl::obtainThumbnail(photo);
        EXPECT_EQ(again.state, mrl::ThumbnailState::Ready) << c.what;
        EXPECT_EQ(again.picture.size(), QSize(30, 30)) << c.what;
        const QImage file = stored("a.bmp");
        EXPECT_EQ(file.size(), QSize(30, 30)) << c.what;
        const QColor expected = c.madeAgain ? colour : QColor(Qt::green);
        // The centre, and the last pixel of the top row, which is stored last.
        for (const QImage& shown : {again.picture, file}) {
            for (const QColor pixel : {centre(shown), shown.pixelColor(29, 0)})
                EXPECT_EQ(pixel, expected) << c.what;
        }
        // Written without a temporary file that stays behind.
        EXPECT_EQ(QDir(albumCache()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.bmp"}))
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
        EXPECT_EQ(QDir(albumCache() + QString("/%1").arg(n)).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"p.bmp"}));
        EXPECT_EQ(stored(QString("%1/p.bmp").arg(n)).size(), QSize(30, 30));
    }
}

} // namespace
