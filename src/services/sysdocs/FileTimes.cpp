/*
 * Brings a modification time into the range and two-second steps of the packed DOS form by packing
 * it and unpacking it again. Setting a time sends the caller's value through that round trip and
 * then to the platform call; reading sends the seconds taken from the opened file the same way.
 * The year check sits in the packing step, so a time that does not fit throws before a file is
 * changed.
 */
#include "services/sysdocs/FileTimes.h"

#include <cerrno>
#include <cstring>

#include "platform/AppError.h"
#include "platform/ModificationTime.h"
#include "platform/RegularFile.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

AppError dateEncodeError() {
    return AppError(QStringLiteral("Invalid argument to date encode"));
}

} // namespace

bool fitsDosDateTime(const QDateTime& localTime) {
    if (!localTime.isValid())
        return false;
    // The year is taken after conversion to local time, because a UTC value near New Year can fall
    // in a different local year.
    const int year = localTime.toLocalTime().date().year();
    return year >= kFirstYear && year <= kLastYear;
}

DosDateTime packDosDateTime(const QDateTime& localTime) {
    if (!fitsDosDateTime(localTime))
        throw dateEncodeError();
    const QDateTime local = localTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // 5 June 2025, 14:30:45 gives 5 + 6 * 32 + 45 * 512 = 23237 here and 22 + 30 * 32 + 14 * 2048
    // = 29654 below. The year limit keeps the date within 16 bits: 31 December 2107 gives 65439,
    // while 2108 would need 128 * 512 = 65536.
    const std::uint32_t date = d.day() + d.month() * 32 + (d.year() - kFirstYear) * 512;
    const std::uint32_t time = t.second() / 2 + t.minute() * 32 + t.hour() * 2048;
    return date << 16 | time;
}

QDateTime unpackDosDateTime(DosDateTime packed) {
    const std::uint32_t date = packed >> 16;
    const std::uint32_t time = packed & 0xFFFF;
    // Undoes the packing by shifts: 23237 >> 9 is 45, so 2025; the next four bits give month 6 and
    // the low five give day 5.
    const QDate d(kFirstYear + int(date >> 9), int(date >> 5 & 0x0F), int(date & 0x1F));
    const int hour = int(time >> 11);
    const int minute = int(time >> 5 & 0x3F);
    // Five bits reach 31, which would be 62 seconds, so the check below must also cover the time:
    // a stored 30 becomes second 60 and throws.
    const int second = int(time & 0x1F) * 2;
    if (!d.isValid() || !QTime::isValid(hour, minute, second))
        throw dateEncodeError();
    return QDateTime(d, QTime(hour, minute, second), Qt::LocalTime);
}

void setFileModificationTime(const QString& path, const QDateTime& localTime) {
    const QDateTime stored = unpackDosDateTime(packDosDateTime(localTime));
    if (const int error = setModificationTime(path, stored.toSecsSinceEpoch()); error != 0) {
        throw AppError(QStringLiteral("Unable to set the date of %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
}

} // namespace mrl

namespace SysDocs {

QDateTime GetFileDateTime(const QString& path) {
    // The file is opened for reading like any reader of it would; a file that cannot be
    // opened has no time to show. Non-blocking, so a pipe that carries a photo name
    // cannot stall the window.
    const mrl::OpenedFile opened = mrl::openForReading(path);
    // A folder has a modification time too, but it is refused with the same error as a file that
    // cannot be opened.
    if (opened.error != 0 || opened.status.kind == mrl::FileKind::Folder)
        throw mrl::dateEncodeError();
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(opened.status.modifiedSeconds, Qt::LocalTime);
    return mrl::unpackDosDateTime(mrl::packDosDateTime(local));
}

} // namespace SysDocs
