#include "support/FailingFs.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

namespace mrl::test {
namespace {

bool isMountPoint(const QString& path) {
    return QProcess::execute(QStringLiteral("mountpoint"), {QStringLiteral("-q"), path}) == 0;
}

} // namespace

FailingFs::FailingFs(const QString& source)
    : mount_(work_.path() + QStringLiteral("/mnt")),
      rulesFile_(work_.path() + QStringLiteral("/rules")) {
    QDir().mkpath(mount_);
    // As ourselves where FUSE lets an ordinary user mount; through sudo (without a password,
    // as `make test` sets up) otherwise, where the daemon gives up root once mounted.
    QString program = QStringLiteral(MRL_FAILING_FS);
    QStringList arguments = {source, mount_, rulesFile_};
    for (const bool throughSudo : {false, true}) {
        if (throughSudo) {
            if (::geteuid() == 0)
                break;
            arguments = QStringList{QStringLiteral("-n"), program} + arguments +
                        QStringList{QStringLiteral("-o"), QStringLiteral("allow_other")};
            program = QStringLiteral("sudo");
        }
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(program, arguments);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && daemon_.state() != QProcess::NotRunning &&
               !isMountPoint(mount_))
            QThread::msleep(20);
        if (daemon_.state() != QProcess::NotRunning && isMountPoint(mount_)) {
            mounted_ = true;
            failure.clear();
            return;
        }
        daemon_.kill();
        daemon_.waitForFinished(2000);
        failure = QStringLiteral("the test file system (FUSE, %1) could not be mounted here: %2")
                      .arg(program, QString::fromLocal8Bit(daemon_.readAll()).trimmed());
    }
}

FailingFs::~FailingFs() {
    clearRules(); // a read held up by a delay goes on at once
    if (mounted_ &&
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mount_}) != 0) {
        const QStringList lazy = {QStringLiteral("-l"), mount_};
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("umount"), lazy);
        else
            QProcess::execute(QStringLiteral("sudo"),
                              QStringList{QStringLiteral("-n"), QStringLiteral("umount")} + lazy);
    }
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(2000);
    }
}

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
