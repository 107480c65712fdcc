/*
 * Wraps the system's read and write calls in loops that carry on after short counts and retry when
 * a signal interrupts. Each loop advances only by the count the system reports, so a retry resumes
 * exactly where the last transfer stopped.
 */
#include "platform/ReadWriteAll.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mrl {
namespace {

constexpr std::int64_t kReadChunkBytes = 64 * 1024;

} // namespace

int readAll(const FileDescriptor& file, QByteArray& bytes, std::int64_t limit) {
    for (;;) {
        std::int64_t wanted = kReadChunkBytes;
        // The limit counts bytes already in the array: from empty with a limit of 100000, the
        // rounds ask for 65536, then 34464, then stop.
        if (limit >= 0)
            wanted = std::min(wanted, limit - std::int64_t(bytes.size()));
        if (wanted <= 0)
            return 0;
        const qsizetype done = bytes.size();
        bytes.resize(done + qsizetype(wanted));
        const ssize_t got = ::read(file.get(), bytes.data() + done, size_t(wanted));
        // Saved at once, since the resize below might change errno.
        const int error = got < 0 ? errno : 0;
        // Trims the unused room, so after a failure the array still holds just the bytes that were
        // read.
        bytes.resize(done + std::max<qsizetype>(got, 0));
        if (error == EINTR)
            continue;
        if (error != 0)
            return error;
        if (got == 0)
            return 0;
    }
}

bool readExactly(const FileDescriptor& file, QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes are still wanted here, so a count of 0 means the file has ended.
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool readAt(const FileDescriptor& file, std::int64_t offset, void* to, std::int64_t count) {
    auto* bytes = static_cast<char*>(to);
    while (count > 0) {
        const ssize_t got =
            ::pread(file.get(), bytes, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        offset += got;
        count -= got;
    }
    return true;
}

int writeAll(const FileDescriptor& file, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put =
            ::write(file.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        // Without this exit, a write that keeps taking nothing would loop forever.
        if (put == 0)
            return EIO;
        done += put;
    }
    return 0;
}

} // namespace mrl
