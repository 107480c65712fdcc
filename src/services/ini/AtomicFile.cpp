// Atomic replacement of a settings or list file by its path: the link is followed to the file
// it names, which is then replaced inside its own folder.
#include "services/ini/AtomicFile.h"

#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"
#include "platform/FileStatus.h"
#include "platform/WriteAccess.h"

namespace mrl {
namespace {

bool isWritableFile(const QString& path, const FileStatus& status) {
    return status.kind == FileKind::Regular && !isReadOnlyByMode(status) && mayWrite(path);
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
    FileStatus status;
    const bool exists = statusAt(target, status) == 0;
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
