/*
 * Walks a folder in one readdir loop and hands each entry to the caller's callback while the
 * directory stream is still open. The stream closes itself on return, so the descriptor passed
 * along is good only during the call.
 */
#include "platform/FolderEntries.h"

#include <dirent.h>

#include <memory>

#include <QFile>

namespace mrl {
namespace {

// Unknown means the file system gave no type, while Other stands for a reported type such as a
// pipe or socket.
FileKind kindOf(unsigned char type) {
    switch (type) {
    case DT_UNKNOWN:
        return FileKind::Unknown;
    case DT_REG:
        return FileKind::Regular;
    case DT_DIR:
        return FileKind::Folder;
    case DT_LNK:
        return FileKind::Link;
    default:
        return FileKind::Other;
    }
}

} // namespace

bool visitFolderEntries(
    const QString& folder,
    const std::function<void(const QString& name, FileKind kind, int folderFd)>& visit) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()),
                                                  closedir);
    if (!dir)
        return false;
    while (const struct dirent* raw = readdir(dir.get())) {
        const QString name = QFile::decodeName(raw->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // Bytes that cannot be decoded become replacement characters, so encoding them again gives
        // a different name.
        if (QFile::encodeName(name) != QByteArrayView(raw->d_name))
            continue;
        visit(name, kindOf(raw->d_type), dirfd(dir.get()));
    }
    return true;
}

} // namespace mrl
