// A folder seen through the tests' own FUSE file system (failingfs/failing_fs.cpp), whose
// reads can be made to fail, to vanish or to crawl while a test runs, as a scratched disc or a
// pulled-out stick does.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mrl::test {

class FailingFs {
public:
    // Mounts a view of `source` in a new temporary folder; `failure` says why it could not be
    // mounted (a test then fails with that reason).
    explicit FailingFs(const QString& source);
    ~FailingFs();
    FailingFs(const FailingFs&) = delete;
    FailingFs& operator=(const FailingFs&) = delete;

    QString failure;
    // The mounted view of the source folder.
    QString path() const { return mount_; }
    QString file(const QString& relative) const { return mount_ + QLatin1Char('/') + relative; }

    // Each call adds a rule, in force from the next file operation on; paths are relative to
    // the source folder, "." is all of it.
    void failReadsFrom(const QString& relative, qint64 offset);
    void vanish(const QString& relative);
    void delayReads(const QString& relative, double seconds);
    void failWrites(const QString& relative);
    // Takes every rule away: all is read and written as it is again.
    void clearRules();

private:
    void addRule(const QString& rule);
    void writeRules();

    QTemporaryDir work_;
    QString mount_;
    QString rulesFile_;
    QStringList rules_;
    // The file system's process (and fusermount) are started with posix_spawn, not QProcess:
    // after a QProcess child, the thread checker loses track of this process's locks.
    bool daemonRunning();
    void stopDaemon(int waitMs);
    pid_t daemon_ = -1;
    QString daemonLog_;
    bool mounted_ = false;
};

} // namespace mrl::test
