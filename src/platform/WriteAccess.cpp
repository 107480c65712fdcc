#include "platform/WriteAccess.h"

#include <fcntl.h>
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

bool opensForWriting(const QString& path) {
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    return file.isOpen();
}

int truncateOrCreate(const QString& path) {
    FileDescriptor file(::open(QFile::encodeName(path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.isOpen() || !file.close())
        return errno;
    return 0;
}

} // namespace mrl
