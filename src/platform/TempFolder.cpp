/*
 * Picks the temporary folder on each call; isEmpty covers both an unset and an empty TMPDIR.
 */
#include "platform/TempFolder.h"

#include <QtGlobal>

namespace mrl {

QString systemTempFolder() {
    const QString fromEnvironment = qEnvironmentVariable("TMPDIR");
    return fromEnvironment.isEmpty() ? QStringLiteral("/tmp") : fromEnvironment;
}

} // namespace mrl
