// Where the running program file lives. An album is a folder that holds a copy of the program,
// so everything the program reads is found beside this path.
#pragma once

#include <QString>

namespace mrl {

// Full path of the running program file: the album's launcher when the program was started
// through it (see PortableRuntime), else the running executable (/proc/self/exe); or the path
// set for tests.
QString programFilePath();

// Records the launcher's path as the program file; called once at start.
void setProgramFilePathFromLauncher(const QString& path);

// Lets tests run the program's rules against an album folder of their own.
// An empty path returns to the real executable.
void setProgramFilePathForTesting(const QString& path);

} // namespace mrl
