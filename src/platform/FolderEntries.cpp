#include "platform/FolderEntries.h"

#include <dirent.h>

#include <memory>

#include <QFile>

namespace mrl {

bool visitFolderEntries(
    const QString& folder,
    const std::function<void(const QString& name, unsigned char type, int folderFd)>& visit) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()),
                                                  closedir);
    if (!dir)
        return false;
    while (const struct dirent* raw = readdir(dir.get())) {
        const QString name = QFile::decodeName(raw->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (QFile::encodeName(name) != QByteArrayView(raw->d_name))
            continue;
        visit(name, raw->d_type, dirfd(dir.get()));
    }
    return true;
}

} // namespace mrl
