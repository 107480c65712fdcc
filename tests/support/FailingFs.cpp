/*
 * Runs one FUSE daemon for the life of the object and steers it through a rules file. The
 * constructor starts the daemon, as ourselves and then through sudo, and polls until the folder
 * has become a mount point. Each rule call changes rules_ and rewrites the whole file. The
 * destructor lifts the rules, unmounts and then waits for the daemon. daemon_ holds a process ID
 * only until that child has been reaped.
 */
#include "support/FailingFs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

extern char** environ;

namespace mrl::test {
namespace {

// A mounted folder lies on another device than the folder holding it.
bool isMountPoint(const QString& path) {
    struct stat folder {
    }, holder{};
    // A failed stat counts as not mounted, so the constructor goes on polling.
    return ::stat(QFile::encodeName(path).constData(), &folder) == 0 &&
           ::stat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &holder) == 0 &&
           folder.st_dev != holder.st_dev;
}

// Starts `program` (found on PATH) with its output in `log`; -1 when it could not start.
pid_t spawnWithLog(const QString& program, const QStringList& arguments, const QString& log) {
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray logPath = QFile::encodeName(log);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the open: actions run in order, and stderr must copy the log, not the old
    // stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

// Runs `program` to its end; its exit status, or -1.
int runToEnd(const QString& program, const QStringList& arguments) {
    const pid_t child = spawnWithLog(program, arguments, QStringLiteral("/dev/null"));
    int status = 0;
    // An end by a signal gives -1 too, so callers need only compare with 0.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

bool FailingFs::daemonRunning() {
    if (daemon_ <= 0)
        return false;
    // waitpid gives 0 while the child runs. Otherwise it has been reaped, and its ID is forgotten
    // because the system may give it to another process.
    if (::waitpid(daemon_, nullptr, WNOHANG) == 0)
        return true;
    daemon_ = -1;
    return false;
}

// Waits up to waitMs for the daemon to end by itself, then kills it. With 0 it is killed at once
// if still running.
void FailingFs::stopDaemon(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    while (daemonRunning() && !deadline.hasExpired())
        QThread::msleep(20);
    if (daemonRunning()) {
        ::kill(daemon_, SIGKILL);
        ::waitpid(daemon_, nullptr, 0);
        daemon_ = -1;
    }
}

// The three paths are built from work_, which must therefore stay declared before them.
FailingFs::FailingFs(const QString& source)
    : mount_(work_.path() + QStringLiteral("/mnt")),
      rulesFile_(work_.path() + QStringLiteral("/rules")),
      daemonLog_(work_.path() + QStringLiteral("/daemon.log")) {
    QDir().mkpath(mount_);
    // As ourselves where FUSE lets an ordinary user mount; through sudo (without a password,
    // as `make test` sets up) otherwise, where the daemon gives up root once mounted.
    QString program = QStringLiteral(MRL_FAILING_FS);
    QStringList arguments = {source, mount_, rulesFile_};
    for (const bool throughSudo : {false, true}) {
        if (throughSudo) {
            // Root gains nothing from sudo, so the first attempt's failure stands.
            if (::geteuid() == 0)
                break;
            // -n makes sudo fail rather than wait for a password. allow_other lets this user into
            // a mount that root made. program still names the daemon here and becomes sudo only
            // afterwards.
            arguments = QStringList{QStringLiteral("-n"), program} + arguments +
                        QStringList{QStringLiteral("-o"), QStringLiteral("allow_other")};
            program = QStringLiteral("sudo");
        }
        daemon_ = spawnWithLog(program, arguments, daemonLog_);
        // Up to ten seconds for each attempt; a daemon that ends early stops the wait.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && daemonRunning() && !isMountPoint(mount_))
            QThread::msleep(20);
        if (daemonRunning() && isMountPoint(mount_)) {
            mounted_ = true;
            // Drops the first attempt's message when the one through sudo succeeds.
            failure.clear();
            return;
        }
        stopDaemon(0);
        QFile log(daemonLog_);
        // Read now, since the next attempt empties the log.
        const QString said = log.open(QIODevice::ReadOnly)
                                 ? QString::fromLocal8Bit(log.readAll()).trimmed()
                                 : QString();
        failure = QStringLiteral("the test file system (FUSE, %1) could not be mounted here: %2")
                      .arg(program, said);
    }
}

FailingFs::~FailingFs() {
    clearRules(); // a read held up by a delay goes on at once
    // Unmounted before work_ is destroyed: its recursive removal would otherwise reach the source
    // folder through the mount. When the ordinary way fails, a lazy unmount follows.
    if (mounted_ && runToEnd(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mount_}) != 0) {
        const QStringList lazy = {QStringLiteral("-l"), mount_};
        if (::geteuid() == 0)
            runToEnd(QStringLiteral("umount"), lazy);
        else
            runToEnd(QStringLiteral("sudo"),
                     QStringList{QStringLiteral("-n"), QStringLiteral("umount")} + lazy);
    }
    // Returns at once when nothing was mounted, as daemon_ is already -1 then.
    stopDaemon(5000);
}

// An offset of 4096 for a.jpg becomes the line "eio a.jpg 4096".
void FailingFs::failReadsFrom(const QString& relative, qint64 offset) {
    addRule(QStringLiteral("eio %1 %2").arg(relative).arg(offset));
}

void FailingFs::vanish(const QString& relative) {
    addRule(QStringLiteral("vanish %1").arg(relative));
}

void FailingFs::delayReads(const QString& relative, double seconds) {
    addRule(QStringLiteral("delay %1 %2").arg(relative).arg(seconds));
}

void FailingFs::failWrites(const QString& relative) {
    addRule(QStringLiteral("failwrite %1").arg(relative));
}

void FailingFs::clearRules() {
    rules_.clear();
    writeRules();
}

// Rules add up until clearRules; a later one does not replace an earlier one for the same path.
void FailingFs::addRule(const QString& rule) {
    rules_.append(rule);
    writeRules();
}

void FailingFs::writeRules() {
    // Replaced in one step: the file system never reads half a set of rules.
    QSaveFile file(rulesFile_);
    if (file.open(QIODevice::WriteOnly)) {
        file.write((rules_.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        file.commit();
    }
}

} // namespace mrl::test
