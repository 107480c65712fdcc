#include "platform/BundleFolder.h"

#include <QFileInfo>

#include "platform/ProgramFile.h"

namespace mrl {

QString bundleFolder() {
    return QFileInfo(programFilePath()).absolutePath() + QLatin1Char('/') +
           QLatin1String(kBundleFolderName) + QLatin1Char('/');
}

} // namespace mrl
