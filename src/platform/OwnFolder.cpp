/*
 * Checks file type and owner from a single lstat, whose failure counts as false.
 */
#include "platform/OwnFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace mrl {

bool isOwnFolder(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

} // namespace mrl
