// Atomic replacement of a settings or list file by its path: the link is followed to the file
// it names, which is then replaced inside its own folder.
#include "services/ini/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"

namespace mrl {
namespace {

// Checked with the effective user, who does the writing, rather than the real one.
bool mayWrite(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// A file without any write bit is read-only even for root, who would otherwise replace it.
bool isWritableFile(const QString& path, const struct stat& status) {
    return S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0 && mayWrite(path);
}

} // namespace

AppError unableToWriteError(const QString& path) {
    return AppError(QStringLiteral("Unable to write to %1").arg(path));
}

namespace {

void replaceWith(const QString& path, const QByteArray& bytes,
                 const AtomicReplaceOptions& options) {
    const QString target = followLinks(path);
    if (target.isEmpty())
        throw unableToWriteError(path);
    struct stat status {};
    const bool exists = stat(QFile::encodeName(target).constData(), &status) == 0;
    if (exists && !isWritableFile(target, status))
        throw unableToWriteError(path);
    if (!mayWrite(QFileInfo(target).absolutePath()))
        throw unableToWriteError(path);

    if (replaceFileAt(target, bytes, options) != 0)
        throw unableToWriteError(path);
}

} // namespace

void replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    AtomicReplaceOptions options;
    options.keepOwnerAndMode = true;
    replaceWith(path, bytes, options);
}

void replaceExecutableFileAtomically(const QString& path, const QByteArray& bytes) {
    AtomicReplaceOptions options;
    options.newFileMode = 0777;
    replaceWith(path, bytes, options);
}

} // namespace mrl
