// Whether a file may be written: its mode, the effective user's rights, and creating an empty
// file.
#pragma once

#include <QString>

#include "platform/FileStatus.h"

namespace mrl {

// A file without any write bit in its mode is read-only for everyone, root included, although
// the system would let root write it.
bool isReadOnlyByMode(const FileStatus& status);

// Whether the effective user (who does the writing, rather than the real one) may write to
// `path`, a file or a folder.
bool mayWrite(const QString& path);

enum class FolderWriteState {
    Writable,
    ReadOnlyFileSystem, // mounted read-only: a write-protected stick, a read-only mount
    NoPermission,       // the effective user may not change it (or it is missing)
};

// Whether the effective user can change `folder`, and if not, why.
FolderWriteState folderWriteState(const QString& folder);

// Whether `path` opens for writing, tried the way a program that changes the file would; the
// file is left as it was. Never waits for the reader of a pipe.
bool opensForWriting(const QString& path);

// Creates `path` (mode 0666 less the umask) or empties the file it names. Returns 0, or the
// errno of the failed step.
int truncateOrCreate(const QString& path);

} // namespace mrl
