// Opening files for reading without ever blocking: a named pipe or a device put where a photo
// or a settings file should be cannot hold the program up.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/FileDescriptor.h"
#include "platform/FileStatus.h"

namespace mrl {

// Our own error beside the errno values: the path names a pipe, a device or a socket.
inline constexpr int kNotARegularFile = -1;

struct OpenedFile {
    FileDescriptor file; // open only when `error` is 0
    FileStatus status;   // of what was opened, when it could be opened
    int error = 0;       // errno of the failed step, EISDIR or kNotARegularFile
};

// Opens whatever `path` names for reading, without waiting for a writer of a pipe; the
// descriptor stays non-blocking.
OpenedFile openForReading(const QString& path);

// Opens the regular file `path` names for reading, in blocking mode. A folder fails with
// EISDIR, any other kind of file with kNotARegularFile; neither is waited for.
OpenedFile openRegularFile(const QString& path, LastLink last = LastLink::Follow);
// The same for the entry `name` of the open folder `folder`.
OpenedFile openRegularFileIn(int folder, const QByteArray& name, LastLink last = LastLink::Follow);

} // namespace mrl
