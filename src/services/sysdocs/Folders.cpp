// The program's folders and the creation of folder chains.
#include "services/sysdocs/SysDocs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ProgramFile.h"
#include "platform/TempFolder.h"

namespace SysDocs {
namespace {

QString withTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Everything before the last "/", keeping the "/" of the root for a file directly in it.
QString folderPartOf(const QString& filePath) {
    const qsizetype lastSlash = filePath.lastIndexOf(QLatin1Char('/'));
    return lastSlash == 0 ? QStringLiteral("/") : filePath.left(lastSlash);
}

} // namespace

QString AppDir() {
    const QString program = mrl::programFilePath();
    return program.left(program.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TempDir() {
    return withTrailingSlash(mrl::systemTempFolder());
}

bool ForceFolders(const QString& filePath) {
    if (!filePath.contains(QLatin1Char('/')))
        return true; // a bare file name lives in the current folder, which exists
    const QString folder = withTrailingSlash(folderPartOf(filePath));
    // Walk the chain from its start so that each missing folder is made inside an existing
    // one; the first that cannot be made ends the walk and the ones made so far stay.
    qsizetype end = folder.indexOf(QLatin1Char('/'));
    while (end >= 0) {
        const QString prefix = folder.left(end + 1);
        if (!QFileInfo(prefix).isDir() && !QDir().mkdir(prefix))
            return false;
        end = folder.indexOf(QLatin1Char('/'), end + 1);
    }
    return true;
}

} // namespace SysDocs
