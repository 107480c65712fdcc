// Deleting a folder with everything in it for good, without ever following a symbolic link:
// a link inside the folder is removed as a link, and its target stays untouched.
#pragma once

#include <QString>

namespace mrl {

// Deletes `path` and, when it is a real folder, everything below it. A symbolic link at
// `path` is removed itself, never what it points to. Goes on past entries it cannot delete
// and returns false when anything stayed; true when `path` is gone (or never existed).
bool deleteRecursively(const QString& path);

} // namespace mrl
