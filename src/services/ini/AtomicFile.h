// Replacing a file's contents in one step, so that a crash or a full disk leaves the old
// file or the new one, never a cut one.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/AppError.h"

namespace mrl {

// Writes `bytes` to a new file in the same folder that takes `path`'s name only once complete
// (see platform/AtomicReplace.h: no temporary file outlives a kill). A
// symbolic link is written through to its target; an existing file keeps its owner and
// mode; a missing file is created (its folder must exist). Throws
// AppError("Unable to write to <path>"), leaving the old file as it was, when the file is
// read-only (also by its mode bits alone, which root would otherwise ignore), the folder
// cannot be written, or writing fails.
void replaceFileAtomically(const QString& path, const QByteArray& bytes);

// As replaceFileAtomically, for a program file: the new file is executable (mode 0777 less
// the umask) whatever mode the old one had, since a copy from a stick may have lost it.
void replaceExecutableFileAtomically(const QString& path, const QByteArray& bytes);

// The error every failed write of a settings or album list file raises.
AppError unableToWriteError(const QString& path);

} // namespace mrl
