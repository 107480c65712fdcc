// Writers killed at random moments, many times over: no file may be left cut short, and after
// the next write no temporary file may be left anywhere.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/AtomicReplace.h"
#include "platform/FileDescriptor.h"
#include "platform/ProgramFile.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumSave.h"
#include "services/ini/IniDocument.h"
#include "services/picture/Thumbnail.h"
#include "services/picture/ThumbnailStamp.h"
#include "support/AlbumFolder.h"
#include "support/ChildWork.h"

using mrl::test::AlbumFolder;

namespace {

constexpr int kKills = 200;

// Runs `work` (which reports each round it finishes) in a child process and kills it with
// SIGKILL at a random moment of a round, `kills` times.
void killWhileWriting(const mrl::test::ChildWork& work, const QStringList& arguments,
                      int kills = kKills) {
    QRandomGenerator random(20240521);
    for (int kill = 0; kill < kills; ++kill) {
        const mrl::test::KilledChild child = mrl::test::killDuringWork(
            work, QStringList(arguments) << QString::number(kill), random.bounded(3000));
        ASSERT_TRUE(child.ranARound) << "the writer did not finish a round";
        ASSERT_TRUE(child.killed) << "the writer ended by itself";
    }
}

// Calls `round` for ever with a new number each time (the kill's number, last of the
// arguments, times 1000 and up), telling the test of each round done.
std::string roundsForEver(const QStringList& arguments, const std::function<void(int)>& round) {
    const int kill = arguments.last().toInt();
    for (int n = 0;; ++n) {
        round(kill * 1000 + n);
        mrl::test::reportRoundDone();
    }
}

// Every file below `folder` whose name is not in `expected` (names, not paths).
QStringList strayFiles(const QString& folder, const QStringList& expected) {
    QStringList strays;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!expected.contains(it.fileName()))
            strays.append(it.filePath());
    }
    return strays;
}

class KilledWriter : public ::testing::TestWithParam<mrl::TemporaryKind> {};

// Large enough that a kill often falls into the writing itself.
QByteArray writerContents(int round) {
    return QByteArray(256 * 1024, char('a' + round % 26));
}

mrl::AtomicReplaceOptions withoutSync() {
    mrl::AtomicReplaceOptions options;
    options.syncToDisk = false;
    return options;
}

QString kindWord(mrl::TemporaryKind kind) {
    return kind == mrl::TemporaryKind::Unnamed ? "unnamed" : "named";
}

// In the child: the file "file" in the folder named replaced round after round, with
// temporaries of the kind named second.
const mrl::test::ChildWork
    replaceForEver("killed writers: replace", [](const QStringList& arguments) {
        const mrl::FileDescriptor folder(::open(QFile::encodeName(arguments[0]).constData(),
                                                O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const mrl::TemporaryKind kind =
            arguments[1] == "unnamed" ? mrl::TemporaryKind::Unnamed : mrl::TemporaryKind::Named;
        return roundsForEver(arguments, [&](int round) {
            mrl::replaceFileIn(folder.get(), "file", writerContents(round), withoutSync(), kind);
        });
    });

TEST_P(KilledWriter, LeavesTheOldFileOrTheNewOneAndNoTemporary) {
    QTemporaryDir dir;
    const mrl::FileDescriptor folder(
        ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const mrl::AtomicReplaceOptions options = withoutSync();
    killWhileWriting(replaceForEver, {dir.path(), kindWord(GetParam())});
    QFile file(dir.path() + "/file");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray left = file.readAll();
    EXPECT_EQ(left, QByteArray(left.size(), left.isEmpty() ? 'a' : left[0]));
    EXPECT_EQ(left.size(), 256 * 1024);

    ASSERT_EQ(mrl::replaceFileIn(folder.get(), "file", "last", options, GetParam()), 0);
    EXPECT_EQ(strayFiles(dir.path(), {"file"}).join('\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledWriter,
                         ::testing::Values(mrl::TemporaryKind::Unnamed, mrl::TemporaryKind::Named),
                         [](const ::testing::TestParamInfo<mrl::TemporaryKind>& info) {
                             return info.param == mrl::TemporaryKind::Unnamed ? "Unnamed" : "Named";
                         });

// One round of the editor's writers for the album (first argument) and its photos, each
// followed by its caption: every photo touched and its thumbnail made again, the album saved.
std::function<void(int)> editorRound(const QStringList& arguments) {
    const QString albumPath = arguments[0];
    QStringList photos, items;
    QList<mrl::ThumbnailPlace> places;
    for (qsizetype at = 1; at + 1 < arguments.size(); at += 2) {
        photos.append(arguments[at]);
        items.append(mrl::MakeItem(arguments[at], arguments[at + 1]));
        places.append(mrl::thumbnailPlace(arguments[at]));
    }
    return [=](int round) {
        for (int n = 0; n < photos.size(); ++n) {
            const struct timespec times[2] = {{1'000'000'000 + round, 0},
                                              {1'000'000'000 + round, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(photos[n]).constData(), times, 0);
            mrl::obtainThumbnailAt(photos[n], places[n]);
        }
        mrl::saveAlbum(albumPath, items);
    };
}

// In the child: the editor's writers, round after round (arguments as for editorRound, then
// the kill's number).
const mrl::test::ChildWork
    editorForEver("killed writers: editor", [](const QStringList& arguments) {
        // A started child is a new process: it learns the album it writes for as the test
        // process did, or its thumbnails would go where photos of no album go.
        mrl::setProgramFilePathForTesting(arguments.first() + QStringLiteral("mrl.bin"));
        return roundsForEver(arguments, editorRound(arguments.first(arguments.size() - 1)));
    });

// The editor's writers as they are: thumbnails made again and again (each round touches the
// photos, so every thumbnail is stale and replaced), and the album saved.
TEST(KilledEditor, ThumbnailsAndSavesStayWholeAndLeaveNoTemporary) {
    AlbumFolder album;
    QTemporaryDir temp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QStringList photos;
    QStringList arguments{album.path()};
    for (const char* name : {"pic/a.jpg", "pic/b.bmp", "pic/2007/c.jpg", "pic/2007/d.jpg"}) {
        photos.append(album.writePicture(name, 64, 48, Qt::red));
        arguments << photos.last() << QStringLiteral("подпись ") + name;
    }
    killWhileWriting(editorForEver, arguments);
    const auto writeRound = editorRound(arguments);
    QList<mrl::ThumbnailPlace> places;
    for (const QString& photo : photos)
        places.append(mrl::thumbnailPlace(photo));
    // Whatever the kills left is whole: every thumbnail a complete bitmap with its stamp, the
    // album list with all its items, the autorun description with both keys.
    for (const mrl::ThumbnailPlace& place : places) {
        QFile file(place.file);
        if (!file.open(QIODevice::ReadOnly))
            continue; // not made yet when the kills came
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(mrl::readStamp(bytes).has_value()) << place.file.toStdString();
        EXPECT_EQ(QImage::fromData(bytes, "BMP").size(), QSize(30, 30));
    }
    const mrl::IniDocument list = mrl::IniDocument::load(album.file("mrl.lst"));
    EXPECT_EQ(list.sectionNames(), QStringList({"Info", "0", "1", "2", "3"}));
    EXPECT_EQ(list.value("3", "Text"), QStringLiteral("подпись pic/2007/d.jpg"));
    const mrl::IniDocument autorun = mrl::IniDocument::load(album.file("Autorun.inf"));
    EXPECT_TRUE(autorun.value("AUTORUN", "ICON").has_value());
    EXPECT_TRUE(autorun.value("AUTORUN", "OPEN").has_value());

    // A kill between naming the new file and putting it in place leaves a temporary; one more
    // round, as the next run of the editor makes, removes them, and nothing else is left over.
    const QStringList thumbnails{"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    const QStringList albumFiles{"a.jpg",   "b.bmp",       "c.jpg",     "d.jpg",
                                 "mrl.lst", "Autorun.inf", "autorun.sh"};
    RecordProperty("temporaries_left_by_kills", int(strayFiles(temp.path(), thumbnails).size() +
                                                    strayFiles(album.path(), albumFiles).size()));
    writeRound(-1);
    EXPECT_EQ(strayFiles(temp.path(), thumbnails).join('\n').toStdString(), "");
    EXPECT_EQ(strayFiles(album.path(), albumFiles).join('\n').toStdString(), "");
    qputenv("TMPDIR", savedTmp);
}

} // namespace
