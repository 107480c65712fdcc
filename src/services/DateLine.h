// The date line of a photo: its file's modification time as the user's locale writes it.
#pragma once

#include <QLocale>
#include <QString>

namespace SysDocs {

// The file's last-write time (local time, two-second steps) as the date in `dateFormat`,
// then `separator`, then the time in `timeFormat`, with the system locale's month names.
// Throws mrl::AppError("Invalid argument to date encode") when the file cannot be opened
// for reading or its time lies outside the years 1980 to 2107.
QString FormatFileDateTime(const QString& fileName, const QString& dateFormat,
                           const QString& separator, const QString& timeFormat);

// The same with the month names and digits of `locale`.
QString FormatFileDateTime(const QString& fileName, const QString& dateFormat,
                           const QString& separator, const QString& timeFormat,
                           const QLocale& locale);

} // namespace SysDocs
