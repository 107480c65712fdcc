// The recursive delete works on folder descriptors (openat, fstatat, unlinkat) so that a
// folder swapped for a link while we work is never entered: every open refuses links.
#include "platform/RecursiveDelete.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QFile>

#include "platform/FileDescriptor.h"
#include "platform/OpenFolder.h"

namespace mrl {
namespace {

bool deleteEntry(int parentFd, const char* name);

// Empties the open folder `opened`.
bool emptyFolder(FileDescriptor opened) {
    DIR* folder = fdopendir(opened.get());
    if (!folder)
        return false;
    opened.release(); // closedir closes it now
    // Names are collected first: deleting while reading the folder may skip entries.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    bool complete = true;
    for (const std::string& name : names)
        complete = deleteEntry(dirfd(folder), name.c_str()) && complete;
    closedir(folder);
    return complete;
}

bool deleteEntry(int parentFd, const char* name) {
    struct stat info {};
    if (fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    FileDescriptor opened = openFolderIn(parentFd, name);
    if (!opened.isOpen()) {
        // Replaced by a link or a file since we looked: remove that name only.
        return unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    }
    const bool emptied = emptyFolder(std::move(opened));
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && emptied;
}

} // namespace

bool deleteRecursively(const QString& path) {
    if (path.isEmpty())
        return false;
    QByteArray native = QFile::encodeName(path);
    // A trailing "/" would make the system follow a link at `path`.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return deleteEntry(AT_FDCWD, native.constData());
}

} // namespace mrl
