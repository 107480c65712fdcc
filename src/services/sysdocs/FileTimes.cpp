#include "services/sysdocs/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include "platform/AppError.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

AppError dateEncodeError() {
    return AppError(QStringLiteral("Invalid argument to date encode"));
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool fitsDosDateTime(const QDateTime& localTime) {
    if (!localTime.isValid())
        return false;
    const int year = localTime.toLocalTime().date().year();
    return year >= kFirstYear && year <= kLastYear;
}

DosDateTime packDosDateTime(const QDateTime& localTime) {
    if (!fitsDosDateTime(localTime))
        throw dateEncodeError();
    const QDateTime local = localTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const std::uint32_t date = d.day() + d.month() * 32 + (d.year() - kFirstYear) * 512;
    const std::uint32_t time = t.second() / 2 + t.minute() * 32 + t.hour() * 2048;
    return date << 16 | time;
}

QDateTime unpackDosDateTime(DosDateTime packed) {
    const std::uint32_t date = packed >> 16;
    const std::uint32_t time = packed & 0xFFFF;
    const QDate d(kFirstYear + int(date >> 9), int(date >> 5 & 0x0F), int(date & 0x1F));
    const int hour = int(time >> 11);
    const int minute = int(time >> 5 & 0x3F);
    const int second = int(time & 0x1F) * 2;
    if (!d.isValid() || !QTime::isValid(hour, minute, second))
        throw dateEncodeError();
    return QDateTime(d, QTime(hour, minute, second), Qt::LocalTime);
}

void setFileModificationTime(const QString& path, const QDateTime& localTime) {
    const QDateTime stored = unpackDosDateTime(packDosDateTime(localTime));
    struct timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = static_cast<time_t>(stored.toSecsSinceEpoch());
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0) {
        throw AppError(QStringLiteral("Unable to set the date of %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

} // namespace mrl

namespace SysDocs {

QDateTime GetFileDateTime(const QString& path) {
    // The file is opened for reading like any reader of it would; a file that cannot be
    // opened has no time to show. Non-blocking, so a pipe that carries a photo name
    // cannot stall the window.
    const mrl::FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        throw mrl::dateEncodeError();
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(info.st_mtim.tv_sec), Qt::LocalTime);
    return mrl::unpackDosDateTime(mrl::packDosDateTime(local));
}

} // namespace SysDocs
