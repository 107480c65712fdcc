// Finds the running program file: the album's launcher, or the executable through the
// kernel's link.
#include "platform/ProgramFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mrl {
namespace {
QString& overriddenPath() {
    static QString path;
    return path;
}
QString& launcherPath() {
    static QString path;
    return path;
}
} // namespace

QString programFilePath() {
    if (!overriddenPath().isEmpty())
        return overriddenPath();
    // Started through the album's launcher, /proc/self/exe names the album's dynamic loader.
    if (!launcherPath().isEmpty())
        return launcherPath();
    const QString link = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!link.isEmpty())
        return link;
    return QCoreApplication::applicationFilePath();
}

void setProgramFilePathFromLauncher(const QString& path) {
    launcherPath() = path;
}

void setProgramFilePathForTesting(const QString& path) {
    overriddenPath() = path;
}

} // namespace mrl
