// Atomic replacement of a file through a temporary file in the same folder (QSaveFile).
#include "services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/AppError.h"

namespace mrl {
namespace {

constexpr int kMaxLinkHops = 40;

// The file a path finally names, following symbolic links even when the last one dangles
// (the file is then created where it points). Empty for a loop of links.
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

// Checked with the effective user, who does the writing, rather than the real one.
bool mayWrite(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// A file without any write bit is read-only even for root, who would otherwise replace it.
bool isWritableFile(const QString& path, const struct stat& status) {
    return S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0 && mayWrite(path);
}

// The replacement is a new file: give it the old one's owner and mode (owner first, since a
// change of owner clears the set-id bits). Only root may give a file away; anyone else
// keeps the new file as their own.
void keepOwnerAndMode(int fd, const struct stat& status) {
    [[maybe_unused]] const int owned = fchown(fd, status.st_uid, status.st_gid);
    [[maybe_unused]] const int moded = fchmod(fd, status.st_mode & 07777);
}

} // namespace

AppError unableToWriteError(const QString& path) {
    return AppError(QStringLiteral("Unable to write to %1").arg(path));
}

void replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString target = followLinks(path);
    if (target.isEmpty())
        throw unableToWriteError(path);
    struct stat status {};
    const bool exists = stat(QFile::encodeName(target).constData(), &status) == 0;
    if (exists && !isWritableFile(target, status))
        throw unableToWriteError(path);
    if (!mayWrite(QFileInfo(target).absolutePath()))
        throw unableToWriteError(path);

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw unableToWriteError(path);
    if (exists)
        keepOwnerAndMode(int(file.handle()), status);
    // commit() syncs the data to disk before the rename.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw unableToWriteError(path);
}

} // namespace mrl
