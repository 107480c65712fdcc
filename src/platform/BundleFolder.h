// The album's own runtime folder beside the program file: the libraries, plug-ins, fonts and
// translations that a portable album carries for machines that lack them.
#pragma once

#include <QString>

namespace mrl {

// The folder's name inside the album folder.
inline constexpr char kBundleFolderName[] = "mrl-runtime";

// The folder beside the running program file, ending with "/", unless the start script ran
// the program from a copy of it (setBundleFolder); it may not exist (a program run from its
// build folder uses the system's libraries).
QString bundleFolder();

// Where the runtime folder the program runs from lies, when not beside the program file.
void setBundleFolder(const QString& folder);

} // namespace mrl
