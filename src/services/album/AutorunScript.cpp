#include "services/album/AutorunScript.h"

#include <QFile>
#include <QFileInfo>

#include "services/album/AlbumSave.h"
#include "services/ini/AtomicFile.h"

namespace mrl {

QByteArray autorunScript() {
    return QByteArrayLiteral("#!/bin/sh\n"
                             "# Starts the photo album from the disc or stick it is on.\n"
                             "cd \"$(dirname \"$0\")\" || exit 1\n"
                             "exec ./") +
           QFile::encodeName(kAutorunProgram) + QByteArrayLiteral(" \"$@\"\n");
}

void writeAutorunScript(const QString& appDir) {
    const QString path = appDir + kAutorunScriptName;
    QFile existing(path);
    if (QFileInfo(path).isExecutable() && existing.open(QIODevice::ReadOnly) &&
        existing.read(4096) == autorunScript())
        return;
    replaceExecutableFileAtomically(path, autorunScript());
}

} // namespace mrl
