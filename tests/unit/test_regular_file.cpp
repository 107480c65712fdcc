// Opening files for reading on real folders: what each kind of entry gives, and that a named
// pipe is never waited for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/FileDescriptor.h"
#include "platform/ReadWriteAll.h"
#include "platform/RegularFile.h"
#include "support/BoundedChild.h"

namespace {

using mrl::LastLink;

constexpr unsigned kSecondsAllowed = 10;

// Runs `work` in a child that is ended when an open waits for a writer that never comes.
std::string withoutWaiting(const mrl::test::ChildWork& work, const QStringList& arguments) {
    const mrl::test::ChildOutcome outcome =
        mrl::test::runBoundedChild(work, arguments, {1LL << 30, kSecondsAllowed});
    if (outcome.endedBySignal != 0)
        return outcome.endedBySignal == SIGALRM ? "waited"
                                                : "signal " + std::to_string(outcome.endedBySignal);
    return outcome.text;
}

QString linkWord(LastLink last) {
    return last == LastLink::Follow ? QStringLiteral("follow") : QStringLiteral("keep");
}

LastLink linkOf(const QString& word) {
    return word == QLatin1String("follow") ? LastLink::Follow : LastLink::Keep;
}

// The error, or for an opened file its contents and whether reads on it would block.
std::string outcomeOf(const mrl::OpenedFile& opened) {
    if (opened.error != 0)
        return "error " + std::to_string(opened.error);
    QByteArray bytes;
    if (mrl::readAll(opened.file, bytes) != 0)
        return "unreadable";
    const bool blocking = (::fcntl(opened.file.get(), F_GETFL) & O_NONBLOCK) == 0;
    return bytes.toStdString() + (blocking ? " blocking" : " non-blocking") + " size " +
           std::to_string(opened.status.size);
}

// In the children: a file opened by its path (path, link word), in its folder (folder, name,
// link word), or for its status (path).
const mrl::test::ChildWork openByPath("regular file: by path", [](const QStringList& arguments) {
    return outcomeOf(mrl::openRegularFile(arguments[0], linkOf(arguments[1])));
});
const mrl::test::ChildWork
    openInFolder("regular file: in folder", [](const QStringList& arguments) {
        const mrl::FileDescriptor in(
            ::open(QFile::encodeName(arguments[0]).constData(), O_RDONLY | O_DIRECTORY));
        return outcomeOf(mrl::openRegularFileIn(in.get(), QFile::encodeName(arguments[1]),
                                                linkOf(arguments[2])));
    });
const mrl::test::ChildWork openForStatus("regular file: status", [](const QStringList& arguments) {
    const mrl::OpenedFile opened = mrl::openForReading(arguments[0]);
    return opened.error == 0 && opened.status.kind == mrl::FileKind::Other
               ? std::string("pipe")
               : "error " + std::to_string(opened.error);
});

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile file(path("photo"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        file.close();
        ASSERT_EQ(::mkdir(native("folder").constData(), 0700), 0);
        ASSERT_EQ(::mkfifo(native("pipe").constData(), 0600), 0);
        ASSERT_EQ(::symlink("photo", native("link").constData()), 0);
        ASSERT_EQ(::symlink("gone", native("dangling").constData()), 0);
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QByteArray native(const QString& name) const { return QFile::encodeName(path(name)); }

    QTemporaryDir dir;
};

TEST_F(RegularFile, OpensOnlyARegularFileAndNeverWaitsForAPipe) {
    const std::string notRegular = "error " + std::to_string(mrl::kNotARegularFile);
    const std::string found = "bytes blocking size 5";
    const struct {
        const char* name;
        LastLink last;
        std::string expected;
    } cases[] = {
        {"photo", LastLink::Keep, found},
        {"link", LastLink::Follow, found},
        {"link", LastLink::Keep, "error " + std::to_string(ELOOP)},
        {"dangling", LastLink::Follow, "error " + std::to_string(ENOENT)},
        {"missing", LastLink::Follow, "error " + std::to_string(ENOENT)},
        {"folder", LastLink::Follow, "error " + std::to_string(EISDIR)},
        {"pipe", LastLink::Follow, notRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutWaiting(openByPath, {path(c.name), linkWord(c.last)}), c.expected);
        EXPECT_EQ(withoutWaiting(openInFolder, {dir.path(), c.name, linkWord(c.last)}), c.expected);
    }
}

// Any kind of file opens for a look at its status, a pipe too, without waiting for a writer.
TEST_F(RegularFile, OpensAPipeForItsStatusWithoutWaiting) {
    EXPECT_EQ(withoutWaiting(openForStatus, {path("pipe")}), "pipe");
}

} // namespace
