// Replacing a file's contents in one step: a reader, a crash or a kill meets the old file or
// the new one, never a cut one, and no temporary file is left behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace mrl {

struct AtomicReplaceOptions {
    // Mode of a file that did not exist before, less the umask.
    unsigned newFileMode = 0666;
    // An existing file's owner and mode pass to its replacement (as far as we may set them).
    bool keepOwnerAndMode = false;
    // The data reaches the disk before the new file takes the name. Without it a power cut
    // may leave the name with a short file.
    bool syncToDisk = true;
};

// How the new contents are written before they take the name.
enum class TemporaryKind {
    // A file without a name (O_TMPFILE), given one only once complete: a kill while it is
    // written leaves nothing. Where the file system cannot make one, a named one is used.
    Unnamed,
    // A file named with kTemporaryPrefix from the start.
    Named,
};

// Every temporary name starts with this, followed by the writer's process id, "." and a
// random part. A write removes such files of the same folder whose writer is gone, which
// only a kill or a crash leaves behind.
inline constexpr char kTemporaryPrefix[] = ".mrl-part.";

// Puts `bytes` under `name` in the open folder `folder`, replacing what the name held. The
// name itself is replaced, never followed: a symbolic link there becomes a plain file. Returns
// 0, or the errno of the step that failed; the name then holds what it held before.
int replaceFileIn(int folder, const QByteArray& name, const QByteArray& bytes,
                  const AtomicReplaceOptions& options = {},
                  TemporaryKind kind = TemporaryKind::Unnamed);

// The file that `path` finally names, following symbolic links even when the last one dangles
// (the file is then created where it points). Empty for a loop of links.
QString followLinks(const QString& path);

// replaceFileIn for the file that `path` finally names (see followLinks), in its folder.
int replaceFileAt(const QString& path, const QByteArray& bytes,
                  const AtomicReplaceOptions& options = {});

// Removes the temporaries of `folder` (see kTemporaryPrefix) whose writer has ended or that
// are older than an hour, which no write takes.
void removeStaleTemporaries(int folder);

} // namespace mrl
