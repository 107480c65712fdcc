// The date line of a photo, from its file's modification time.
#include "services/sysdocs/SysDocs.h"

#include <QDateTime>

namespace SysDocs {

QString FormatFileDateTime(const QString& fileName, const QString& dateFormat,
                           const QString& separator, const QString& timeFormat) {
    return FormatFileDateTime(fileName, dateFormat, separator, timeFormat, QLocale::system());
}

QString FormatFileDateTime(const QString& fileName, const QString& dateFormat,
                           const QString& separator, const QString& timeFormat,
                           const QLocale& locale) {
    const QDateTime written = GetFileDateTime(fileName);
    // "MMMM" after a day number takes the locale's format-context month name, which in
    // Russian is the genitive ("5 июня 2025"), so the line reads as a date is spoken.
    return locale.toString(written.date(), dateFormat) + separator +
           locale.toString(written.time(), timeFormat);
}

} // namespace SysDocs
