/*
 * Answers with the folder last given to setBundleFolder, held in a function-local static, or else
 * works one out from the program file's path on each call.
 */
#include "platform/BundleFolder.h"

#include <QFileInfo>

#include "platform/ProgramFile.h"

namespace mrl {

namespace {

QString& movedFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString bundleFolder() {
    if (!movedFolder().isEmpty())
        return movedFolder();
    return QFileInfo(programFilePath()).absolutePath() + QLatin1Char('/') +
           QLatin1String(kBundleFolderName) + QLatin1Char('/');
}

void setBundleFolder(const QString& folder) {
    // "/a/b" is stored as "/a/b/", so callers can append a name directly.
    movedFolder() = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace mrl
