// The user's temporary folder.
#pragma once

#include <QString>

namespace mrl {

// $TMPDIR when it is set and not empty, else "/tmp". No trailing "/".
QString systemTempFolder();

} // namespace mrl
