#include "platform/RegularFile.h"

#include <fcntl.h>

#include <cerrno>

#include <QFile>

namespace mrl {
namespace {

OpenedFile openNonBlocking(int folder, const QByteArray& name, LastLink last) {
    const int linkFlag = last == LastLink::Follow ? 0 : O_NOFOLLOW;
    OpenedFile opened;
    opened.file = FileDescriptor(
        ::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | linkFlag));
    if (!opened.file.isOpen())
        opened.error = errno;
    else
        opened.error = statusOf(opened.file, opened.status);
    if (opened.error != 0)
        opened.file = FileDescriptor();
    return opened;
}

// Only regular files are taken: opening for reading also succeeds on a folder, a pipe or a
// device. Once it is known to be a regular file, reads may block as usual.
OpenedFile keepRegular(OpenedFile opened) {
    if (opened.error != 0)
        return opened;
    if (opened.status.kind != FileKind::Regular) {
        opened.error = opened.status.kind == FileKind::Folder ? EISDIR : kNotARegularFile;
        opened.file = FileDescriptor();
        return opened;
    }
    const int fd = opened.file.get();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return opened;
}

} // namespace

OpenedFile openForReading(const QString& path) {
    return openNonBlocking(AT_FDCWD, QFile::encodeName(path), LastLink::Follow);
}

OpenedFile openRegularFile(const QString& path, LastLink last) {
    return keepRegular(openNonBlocking(AT_FDCWD, QFile::encodeName(path), last));
}

OpenedFile openRegularFileIn(int folder, const QByteArray& name, LastLink last) {
    return keepRegular(openNonBlocking(folder, name, last));
}

} // namespace mrl
