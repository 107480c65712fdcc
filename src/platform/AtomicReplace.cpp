// Atomic replacement of a file of an open folder: the new contents go to a file without a
// name, which is linked in only once complete, so that a kill at any moment leaves no
// temporary file of ours behind, or one that the next write to the folder removes.
#include "platform/AtomicReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/FileDescriptor.h"
#include "platform/OpenFolder.h"
#include "platform/ReadWriteAll.h"

namespace mrl {
namespace {

constexpr int kMaxLinkHops = 40;

// No write takes this long; a temporary this old is abandoned whoever wrote it.
constexpr time_t kAbandonedAfterSeconds = 60 * 60;

QByteArray newTemporaryName() {
    return QByteArray(kTemporaryPrefix) + QByteArray::number(qint64(::getpid())) + '.' +
           QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// The writer's process id in a temporary name; 0 when the name is not a temporary of ours.
pid_t writerOf(const char* name) {
    const size_t prefixLength = std::strlen(kTemporaryPrefix);
    if (std::strncmp(name, kTemporaryPrefix, prefixLength) != 0)
        return 0;
    pid_t pid = 0;
    const char* digit = name + prefixLength;
    for (; *digit >= '0' && *digit <= '9' && pid < 100'000'000; ++digit)
        pid = pid * 10 + (*digit - '0');
    return *digit == '.' ? pid : 0;
}

bool hasEnded(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool isStale(int folder, const char* name) {
    const pid_t writer = writerOf(name);
    struct stat info {};
    if (writer <= 0 || ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return false;
    return hasEnded(writer) || info.st_mtime < ::time(nullptr) - kAbandonedAfterSeconds;
}

// Gives the new file the old one's owner and mode: owner first, since a change of owner
// clears the set-id bits. Only root may give a file away; anyone else keeps it as their own.
void takeOwnerAndMode(int folder, const QByteArray& name, int fd) {
    struct stat old {};
    if (::fstatat(folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(old.st_mode))
        return;
    [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    [[maybe_unused]] const int moded = ::fchmod(fd, old.st_mode & 07777);
}

int fillFile(int folder, const QByteArray& name, const FileDescriptor& file,
             const QByteArray& bytes, const AtomicReplaceOptions& options) {
    if (options.keepOwnerAndMode)
        takeOwnerAndMode(folder, name, file.get());
    if (const int error = writeAll(file, bytes))
        return error;
    if (options.syncToDisk && ::fsync(file.get()) != 0)
        return errno;
    return 0;
}

// Gives the unnamed file `fd` the name `name` of `folder`; fails with EEXIST when taken.
int linkUnnamed(int fd, int folder, const QByteArray& name) {
    // Through /proc a link needs no privilege; AT_EMPTY_PATH is the way without /proc.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int renameOver(int folder, const QByteArray& temporary, const QByteArray& name) {
    if (::renameat(folder, temporary.constData(), folder, name.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlinkat(folder, temporary.constData(), 0);
    return error;
}

int replaceThroughUnnamed(int folder, const QByteArray& name, const FileDescriptor& file) {
    // A new name is taken in one step; an existing one is replaced through a temporary name
    // that stands for as short a time as two calls take.
    const int linked = linkUnnamed(file.get(), folder, name);
    if (linked != EEXIST)
        return linked;
    const QByteArray temporary = newTemporaryName();
    if (const int error = linkUnnamed(file.get(), folder, temporary))
        return error;
    return renameOver(folder, temporary, name);
}

int replaceThroughNamed(int folder, const QByteArray& name, const QByteArray& bytes,
                        const AtomicReplaceOptions& options) {
    const QByteArray temporary = newTemporaryName();
    FileDescriptor file(::openat(folder, temporary.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 options.newFileMode));
    if (!file.isOpen())
        return errno;
    int error = fillFile(folder, name, file, bytes, options);
    if (error == 0 && !file.close())
        error = errno;
    if (error != 0) {
        ::unlinkat(folder, temporary.constData(), 0);
        return error;
    }
    return renameOver(folder, temporary, name);
}

// The file system answers these when it cannot make a file without a name.
bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

void removeStaleTemporaries(int folder) {
    FileDescriptor opened = openFolderIn(folder, ".");
    DIR* listing = opened.isOpen() ? ::fdopendir(opened.get()) : nullptr;
    if (listing == nullptr)
        return;
    opened.release(); // closedir closes it now
    while (const dirent* entry = ::readdir(listing)) {
        if (isStale(folder, entry->d_name))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

QString followLinks(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return QString();
}

int replaceFileAt(const QString& path, const QByteArray& bytes,
                  const AtomicReplaceOptions& options) {
    const QString target = followLinks(path);
    if (target.isEmpty())
        return ELOOP;
    const QFileInfo info(target);
    const FileDescriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return errno;
    return replaceFileIn(folder.get(), QFile::encodeName(info.fileName()), bytes, options);
}

int replaceFileIn(int folder, const QByteArray& name, const QByteArray& bytes,
                  const AtomicReplaceOptions& options, TemporaryKind kind) {
    removeStaleTemporaries(folder);
    if (kind == TemporaryKind::Unnamed) {
        FileDescriptor file(
            ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, options.newFileMode));
        if (file.isOpen()) {
            if (const int error = fillFile(folder, name, file, bytes, options))
                return error;
            const int linked = replaceThroughUnnamed(folder, name, file);
            // Without /proc, only a privileged process can link a file that has no name.
            if (linked != ENOENT && linked != EPERM)
                return linked;
        } else if (!lacksUnnamedFiles(errno)) {
            return errno;
        }
    }
    return replaceThroughNamed(folder, name, bytes, options);
}

} // namespace mrl
