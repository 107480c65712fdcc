// Finds the running executable through the kernel's link.
#include "platform/ProgramFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mrl {
namespace {
QString& overriddenPath() {
    static QString path;
    return path;
}
} // namespace

QString programFilePath() {
    if (!overriddenPath().isEmpty())
        return overriddenPath();
    const QString link = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!link.isEmpty())
        return link;
    return QCoreApplication::applicationFilePath();
}

void setProgramFilePathForTesting(const QString& path) { overriddenPath() = path; }

} // namespace mrl
