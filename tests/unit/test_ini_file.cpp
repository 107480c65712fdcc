// The INI layer on disk: creating, replacing and refusing to replace real files.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "services/ini/IniDocument.h"
#include "support/AlbumFolder.h"
#include "support/ChildWork.h"
#include "support/FileBytes.h"

namespace {

using mrl::test::readBytes;

using mrl::IniDocument;
using mrl::test::AlbumFolder;
using mrl::test::AsOrdinaryUser;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct stat fileStatus(const QString& path) {
    struct stat status {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Runs a write expected to fail and returns its message.
QString writeError(const std::function<void()>& write) {
    try {
        write();
    } catch (const mrl::AppError& error) {
        return error.text();
    }
    return QStringLiteral("<no error>");
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreated) {
    AlbumFolder album;
    const QString path = album.file("new.ini");
    EXPECT_EQ(IniDocument::load(path).sectionNames(), QStringList());
    mrl::writeIniValue(path, u("Options"), u("StayOnTop"), u("1"));
    EXPECT_EQ(readBytes(path), QByteArray("[Options]\r\nStayOnTop=1\r\n"));

    const QString inMissingFolder = album.file("missing/new.ini");
    EXPECT_EQ(writeError([&] { mrl::writeIniValue(inMissingFolder, u("A"), u("k"), u("v")); }),
              u("Unable to write to ") + inMissingFolder);
}

TEST(IniFile, ReplacesTheFileKeepingOwnerAndMode) {
    AlbumFolder album;
    const QString path = album.write("mrl.ini", "; mine\r\n[Pic]\r\nTop=1\r\n");
    setMode(path, 0640);
    // As root the file goes to another user, whom the new file must keep.
    mrl::test::giveToOrdinaryUser(path);
    const struct stat before = fileStatus(path);

    mrl::writeIniValue(path, u("Pic"), u("Top"), u("2"));

    EXPECT_EQ(readBytes(path), QByteArray("; mine\r\n[Pic]\r\nTop=2\r\n"));
    const struct stat status = fileStatus(path);
    EXPECT_NE(status.st_ino, before.st_ino) << "written in place instead of replaced";
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, before.st_uid);
    EXPECT_EQ(status.st_gid, before.st_gid);
    EXPECT_EQ(QDir(album.path()).entryList(QDir::Files), QStringList({u("mrl.ini")}));
}

TEST(IniFile, SameValueLeavesTheFileUntouched) {
    AlbumFolder album;
    const QString path = album.write("mrl.ini", "[Options]\r\nStayOnTop = 1 \r\n");
    // Read-only: any attempt to write would fail loudly.
    setMode(path, 0444);
    const struct stat before = fileStatus(path);
    mrl::writeIniValue(path, u("options"), u("stayontop"), u("1"));
    const struct stat after = fileStatus(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST(IniFile, WritesThroughSymbolicLinks) {
    AlbumFolder album;
    const QString target = album.write("real/settings.ini", "[A]\r\nk=1\r\n");
    const QString link = album.file("link.ini");
    ASSERT_EQ(symlink("real/settings.ini", QFile::encodeName(link).constData()), 0);
    const QString dangling = album.file("dangling.ini");
    ASSERT_EQ(symlink("real/later.ini", QFile::encodeName(dangling).constData()), 0);

    mrl::writeIniValue(link, u("A"), u("k"), u("2"));
    mrl::writeIniValue(dangling, u("B"), u("k"), u("3"));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("[A]\r\nk=2\r\n"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(readBytes(album.file("real/later.ini")), QByteArray("[B]\r\nk=3\r\n"));
}

TEST(IniFile, RefusesToReplaceWhatItMayNotWrite) {
    struct Case {
        const char* name;
        const char* file;
        mode_t fileMode;
        mode_t folderMode; // of the file's folder "sub"
        bool asOrdinaryUser;
        bool anotherUsersFile; // root's file, written as an ordinary user: needs root
    };
    const Case cases[] = {
        // Root ignores permission bits; the program must not.
        {"no write bits", "mrl.ini", 0444, 0757, false, false},
        {"owner read only", "mrl.ini", 0400, 0757, false, false},
        {"another user's file", "mrl.ini", 0644, 0757, true, true},
        {"read-only folder", "sub/mrl.ini", 0666, 0555, true, false},
        // Writable but unreadable: what we did not read we must not write over.
        {"unreadable file", "mrl.ini", 0222, 0757, true, false},
    };
    const QByteArray old = "[A]\r\nk=1\r\n; keep me\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsersFile && !mrl::test::runsAsRoot())
            continue; // an ordinary user cannot give a file away
        AlbumFolder album;
        const QString path = album.write(c.file, old);
        album.makeFolder("sub");
        setMode(path, c.fileMode);
        setMode(album.file("sub"), c.folderMode);
        const QStringList entriesBefore = QDir(QFileInfo(path).path()).entryList(QDir::Files);

        const QString error = writeError([&] {
            std::optional<AsOrdinaryUser> user;
            if (c.asOrdinaryUser)
                user.emplace();
            mrl::writeIniValue(path, u("A"), u("k"), u("2"));
        });

        EXPECT_EQ(error, u("Unable to write to ") + path);
        EXPECT_EQ(fileStatus(path).st_mode & 07777, c.fileMode);
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), entriesBefore);
        setMode(path, c.fileMode | 0400); // readable again, for its owner to compare
        EXPECT_EQ(readBytes(path), old);
    }
}

// Two versions of an album list, large enough that writing one takes a while.
std::pair<IniDocument, IniDocument> twoLargeVersions() {
    IniDocument first;
    IniDocument second;
    for (int n = 0; n < 3000; ++n) {
        first.setValue(QString::number(n), u("Path"), QStringLiteral("pic\\first%1.jpg").arg(n));
        second.setValue(QString::number(n), u("Path"), QStringLiteral("pic\\second%1.jpg").arg(n));
    }
    return {first, second};
}

// In the child: the two versions written in turn to the file named, until it is killed.
const mrl::test::ChildWork writeInTurn("ini file: write in turn", [](const QStringList& arguments) {
    const auto [first, second] = twoLargeVersions();
    for (int i = 0; i < 100000; ++i) {
        (i % 2 == 0 ? second : first).save(arguments[0]);
        mrl::test::reportRoundDone();
    }
    return std::string("ended");
});

// A write killed at any moment leaves either the old file or the new one.
TEST(IniFile, InterruptedWriteLeavesOldOrNewFile) {
    AlbumFolder album;
    const QString path = album.file("mrl.lst");
    const auto [first, second] = twoLargeVersions();
    const QByteArray firstBytes = first.toBytes();
    const QByteArray secondBytes = second.toBytes();
    first.save(path);

    std::mt19937 random(20240601);
    std::uniform_int_distribution<unsigned> delayMicroseconds(0, 20000);
    for (int round = 0; round < 30; ++round) {
        const mrl::test::KilledChild child =
            mrl::test::killDuringWork(writeInTurn, {path}, delayMicroseconds(random));
        ASSERT_TRUE(child.ranARound) << "the writer did not begin in round " << round;
        EXPECT_TRUE(child.killed) << "the writer stopped by itself in round " << round;
        const QByteArray now = readBytes(path);
        EXPECT_TRUE(now == firstBytes || now == secondBytes)
            << "round " << round << ": " << now.size() << " bytes";
    }
}

} // namespace
