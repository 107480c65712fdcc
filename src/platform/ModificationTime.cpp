/*
 * Sets a file's modification time to whole seconds with a single utimensat call.
 */
#include "platform/ModificationTime.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <QFile>

namespace mrl {

int setModificationTime(const QString& path, std::int64_t seconds) {
    struct timespec times[2]{};
    // The first slot is the access time; without UTIME_OMIT it would be set to the epoch.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return errno;
    return 0;
}

} // namespace mrl
