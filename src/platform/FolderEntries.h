// Reading a folder's entries once, with the type the listing reports for each.
#pragma once

#include <functional>

#include <QString>

#include "platform/FileStatus.h"

namespace mrl {

// Calls `visit` for every entry of `folder` but "." and "..", in the order the file system
// gives them, with its name, its kind as the listing reports it (Unknown where the file
// system does not tell) and the open folder's descriptor for look-ups relative
// to it. A name that does not survive the trip to text and back (say Windows-1251 from an
// unpacked archive) is passed over: such a path could never be opened again. False when the
// folder cannot be listed (missing, not a folder, no read right).
bool visitFolderEntries(
    const QString& folder,
    const std::function<void(const QString& name, FileKind kind, int folderFd)>& visit);

} // namespace mrl
