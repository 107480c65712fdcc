// The program file's version, compiled in when the program is built.
#include <QFileInfo>

#include "platform/ProgramFile.h"
#include "services/sysdocs/SysDocs.h"

#ifndef MRL_VERSION_TEXT
#define MRL_VERSION_TEXT ""
#endif

namespace SysDocs {

QString GetFileVersionText(const QString& programPath) {
    // Only the running program's version is known: it is compiled in, not read from the file.
    if (programPath.isEmpty() || QFileInfo(programPath) != QFileInfo(mrl::programFilePath()))
        return {};
    return QString::fromUtf8(MRL_VERSION_TEXT);
}

} // namespace SysDocs
