// The start script of an album on a stick or a disc: desktops that follow the freedesktop
// convention for inserted media offer to run "autorun.sh" from the medium's top folder.
#pragma once

#include <QByteArray>
#include <QString>

namespace mrl {

inline const QString kAutorunScriptName = QStringLiteral("autorun.sh");

// The script: it starts the album's program file from the script's own folder, whatever the
// working folder it is started in; where the program file may not be executed (a stick
// without execute bits, or mounted noexec) it starts the program through the album's own
// dynamic loader instead.
QByteArray autorunScript();

// Writes appDir + "autorun.sh", executable, in one atomic replace; a file that already holds
// the script and may be executed is left untouched. Throws AppError("Unable to write to
// <path>") and leaves the old file as it was when it cannot be written.
void writeAutorunScript(const QString& appDir);

} // namespace mrl
