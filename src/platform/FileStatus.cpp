/*
 * Asks the system about a file by open descriptor, by path or by name within an open folder, and
 * copies the answer into a FileStatus. The path form passes through the folder form, and both
 * system calls share one conversion. On failure the caller's status stays as it was.
 */
#include "platform/FileStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

namespace mrl {
namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    // fstatat reports a link itself only with AT_SYMLINK_NOFOLLOW; otherwise the mode is that of
    // the link's target.
    if (S_ISLNK(mode))
        return FileKind::Link;
    return FileKind::Other;
}

FileStatus statusFrom(const struct stat& info) {
    FileStatus status;
    status.kind = kindOf(info.st_mode);
    status.size = info.st_size;
    status.modifiedSeconds = info.st_mtim.tv_sec;
    status.modifiedNanoseconds = info.st_mtim.tv_nsec;
    status.changedSeconds = info.st_ctim.tv_sec;
    status.changedNanoseconds = info.st_ctim.tv_nsec;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.owner = info.st_uid;
    // The mask drops the file-type bits: 0100644 becomes 0644.
    status.permissions = info.st_mode & 07777;
    return status;
}

int flagsFor(LastLink last) {
    return last == LastLink::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
}

} // namespace

int statusOf(const FileDescriptor& file, FileStatus& status) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errno;
    status = statusFrom(info);
    return 0;
}

int statusAt(const QString& path, FileStatus& status, LastLink last) {
    // AT_FDCWD makes a relative path start from the current folder; an absolute path ignores it.
    return statusIn(AT_FDCWD, QFile::encodeName(path), status, last);
}

int statusIn(int folder, const QByteArray& name, FileStatus& status, LastLink last) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, flagsFor(last)) != 0)
        return errno;
    status = statusFrom(info);
    return 0;
}

std::uint32_t effectiveUser() {
    return ::geteuid();
}

} // namespace mrl
