// Whether a folder in a shared place such as /tmp really is the user's own.
#pragma once

#include <QString>

namespace mrl {

// True when `path` itself (not a symbolic link's target) is a folder that belongs to the
// user the program runs as.
bool isOwnFolder(const QString& path);

} // namespace mrl
