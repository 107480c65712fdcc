// Where the running program file lives. An album is a folder that holds a copy of the program,
// so everything the program reads is found beside this path.
#pragma once

#include <QString>

namespace mrl {

// Full path of the running executable (from /proc/self/exe), or the path set for tests.
QString programFilePath();

// Lets tests run the program's rules against an album folder of their own.
// An empty path returns to the real executable.
void setProgramFilePathForTesting(const QString& path);

} // namespace mrl
