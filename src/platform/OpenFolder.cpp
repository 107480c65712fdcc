#include "platform/OpenFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>

#include "platform/FileStatus.h"

namespace mrl {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

FileDescriptor openPrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700); // the outcome shows in the checks below
    // The checks are made on the open folder, so replacing it after them changes nothing.
    FileDescriptor folder(::open(native.constData(), kFolderFlags));
    FileStatus status;
    if (!folder.isOpen() || statusOf(folder, status) != 0 || status.owner != effectiveUser() ||
        (status.permissions & 0077) != 0)
        return FileDescriptor();
    return folder;
}

FileDescriptor openFolderIn(int folder, const QByteArray& name, MissingFolder missing) {
    if (missing == MissingFolder::Create)
        ::mkdirat(folder, name.constData(), 0700); // an existing one is fine
    return FileDescriptor(::openat(folder, name.constData(), kFolderFlags));
}

} // namespace mrl
