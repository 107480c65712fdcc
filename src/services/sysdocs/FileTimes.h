// File modification times through the MS-DOS date-time form: local time in two-second
// steps, years 1980 to 2107. Reading and setting a photo's time both pass through it, so a
// time that was set reads back exactly.
#pragma once

#include <cstdint>

#include <QDateTime>
#include <QString>

namespace mrl {

// Date in the high 16 bits (day + month * 32 + (year - 1980) * 512), time in the low 16
// bits (seconds / 2 + minutes * 32 + hours * 2048).
using DosDateTime = std::uint32_t;

// True when the local date-time lies in the years 1980 to 2107.
bool fitsDosDateTime(const QDateTime& localTime);

// Packs the time as seen in local time; odd seconds and milliseconds are dropped. Throws
// AppError("Invalid argument to date encode") outside 1980 to 2107.
DosDateTime packDosDateTime(const QDateTime& localTime);

// The local date-time of a packed value. Throws AppError("Invalid argument to date
// encode") when a field is out of its range (month 0, 31 February, hour 24 and so on).
QDateTime unpackDosDateTime(DosDateTime packed);

// Sets only the file's modification time, to `localTime` rounded down to two seconds; the
// access time stays. Throws AppError when the time does not fit or the file refuses it.
void setFileModificationTime(const QString& path, const QDateTime& localTime);

} // namespace mrl
