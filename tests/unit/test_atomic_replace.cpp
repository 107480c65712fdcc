// The one atomic replace on real folders: what it leaves in the folder, what the new file
// keeps of the old one, and the temporaries that killed writers left behind.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AtomicReplace.h"
#include "platform/FileDescriptor.h"

namespace {

using mrl::TemporaryKind;

class AtomicReplace : public ::testing::TestWithParam<TemporaryKind> {
protected:
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    int replace(const QByteArray& name, const QByteArray& bytes,
                const mrl::AtomicReplaceOptions& options = {}) const {
        return mrl::replaceFileIn(folder.get(), name, bytes, options, GetParam());
    }
    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    mode_t modeOf(const QString& name) const {
        struct stat info {};
        ::lstat(QFile::encodeName(path(name)).constData(), &info);
        return info.st_mode & 07777;
    }

    QTemporaryDir dir;
    mrl::FileDescriptor folder{
        ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
};

TEST_P(AtomicReplace, CreatesAndReplacesLeavingOnlyTheFile) {
    ASSERT_EQ(replace("a.ini", "first"), 0);
    EXPECT_EQ(read("a.ini"), "first");
    ASSERT_EQ(replace("a.ini", "second, longer"), 0);
    EXPECT_EQ(read("a.ini"), "second, longer");
    ASSERT_EQ(replace("a.ini", ""), 0);
    EXPECT_EQ(read("a.ini"), "");
    EXPECT_EQ(entries(), QStringList({"a.ini"}));
}

TEST_P(AtomicReplace, NewFileModeAndKeptOwnerAndMode) {
    const mode_t savedMask = ::umask(022);
    mrl::AtomicReplaceOptions privateFile;
    privateFile.newFileMode = 0600;
    ASSERT_EQ(replace("new", "x", privateFile), 0);
    EXPECT_EQ(modeOf("new"), 0600u);
    ASSERT_EQ(replace("plain", "x"), 0);
    EXPECT_EQ(modeOf("plain"), 0644u);

    ASSERT_EQ(::chmod(QFile::encodeName(path("plain")).constData(), 0640), 0);
    mrl::AtomicReplaceOptions keep;
    keep.keepOwnerAndMode = true;
    ASSERT_EQ(replace("plain", "y", keep), 0);
    EXPECT_EQ(modeOf("plain"), 0640u);
    ASSERT_EQ(replace("plain", "z"), 0);
    EXPECT_EQ(modeOf("plain"), 0644u) << "not kept unless asked";
    ::umask(savedMask);
}

// The name is replaced, never followed: what a link there points to stays as it was.
TEST_P(AtomicReplace, ReplacesALinkInsteadOfWritingThroughIt) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/target";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    ASSERT_TRUE(QFile::link(target, path("a.bmp")));
    ASSERT_EQ(replace("a.bmp", "new"), 0);
    EXPECT_FALSE(QFileInfo(path("a.bmp")).isSymLink());
    EXPECT_EQ(read("a.bmp"), "new");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep");
}

TEST_P(AtomicReplace, AFailedReplaceKeepsTheOldFileAndLeavesNothing) {
    write("a.ini", "old");
    // A folder in the name's place cannot be replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_NE(replace("sub", "x"), 0);
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
    EXPECT_EQ(read("a.ini"), "old");
    EXPECT_EQ(entries(), QStringList({"a.ini", "sub"}));
}

// What a killed or crashed writer left is removed by the next write to the folder; the
// temporaries of a writer still at work are not.
TEST_P(AtomicReplace, NextWriteRemovesTemporariesOfWritersThatAreGone) {
    // A process that has ended: a child that does nothing (started without a fork, which a
    // process with threads must not do).
    pid_t ended = -1;
    char trueCommand[] = "true";
    char* const arguments[] = {trueCommand, nullptr};
    ASSERT_EQ(::posix_spawnp(&ended, "true", nullptr, nullptr, arguments, environ), 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const QByteArray prefix = mrl::kTemporaryPrefix;
    const QByteArray mine = prefix + QByteArray::number(::getpid());
    const QByteArray gone = prefix + QByteArray::number(ended);
    struct Case {
        QByteArray name;
        bool old;
        bool removed;
    } cases[] = {
        {gone + ".1f", false, true},
        {mine + ".2e", false, false},     // a writer still at work: this process
        {mine + ".3d", true, true},       // no write takes an hour
        {prefix + "x.4c", false, false},  // not a name of ours
        {prefix + "12", false, false},    // not a name of ours
        {"mrl.lst.Ab12Cd", false, false}, // someone else's file
    };
    for (const Case& c : cases) {
        write(QString::fromLatin1(c.name), "stale");
        if (c.old) {
            const struct timespec times[2] = {{::time(nullptr) - 2 * 3600, 0},
                                              {::time(nullptr) - 2 * 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(c.name)).constData(), times, 0),
                      0);
        }
    }
    ASSERT_EQ(replace("a.ini", "x"), 0);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(path(c.name)), !c.removed) << c.name.constData();
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicReplace,
                         ::testing::Values(TemporaryKind::Unnamed, TemporaryKind::Named),
                         [](const ::testing::TestParamInfo<TemporaryKind>& info) {
                             return info.param == TemporaryKind::Unnamed ? "Unnamed" : "Named";
                         });

} // namespace
