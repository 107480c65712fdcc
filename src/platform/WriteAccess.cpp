/*
 * Tells whether a path can be written, by mode bits, by the kernel's check for the effective user
 * or by a trial open, and creates or empties files.
 */
#include "platform/WriteAccess.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

#include "platform/FileDescriptor.h"

namespace mrl {

bool isReadOnlyByMode(const FileStatus& status) {
    return (status.permissions & 0222) == 0;
}

bool mayWrite(const QString& path) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

FolderWriteState folderWriteState(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0)
        return FolderWriteState::Writable;
    // Saved at once, because statvfs may overwrite errno.
    const int error = errno;
    struct statvfs volume {};
    // Missing rights can be reported ahead of a read-only mount, so the mount flags are consulted
    // too.
    if (error == EROFS ||
        (::statvfs(name.constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY)))
        return FolderWriteState::ReadOnlyFileSystem;
    return FolderWriteState::NoPermission;
}

bool opensForWriting(const QString& path) {
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    return file.isOpen();
}

int truncateOrCreate(const QString& path) {
    // O_TRUNC discards existing contents as soon as the open succeeds.
    FileDescriptor file(::open(QFile::encodeName(path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.isOpen() || !file.close())
        return errno;
    return 0;
}

} // namespace mrl
