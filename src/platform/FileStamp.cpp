#include "platform/FileStamp.h"

#include <sys/stat.h>

#include <cerrno>

#include <QFile>

namespace mrl {

bool FileStamp::sameAs(const FileStamp& other) const {
    if (state == State::Unknown || other.state == State::Unknown || state != other.state)
        return false;
    if (state == State::Missing)
        return true;
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

FileStamp stampFile(const QString& path) {
    FileStamp stamp;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            stamp.state = FileStamp::State::Missing;
        return stamp;
    }
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    stamp.state = FileStamp::State::Present;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedNs = status.st_mtim.tv_sec * kNsPerSecond + status.st_mtim.tv_nsec;
    stamp.changedNs = status.st_ctim.tv_sec * kNsPerSecond + status.st_ctim.tv_nsec;
    return stamp;
}

} // namespace mrl
