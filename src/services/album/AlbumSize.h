// The album's size for the status line.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace mrl {

// Sum of the files' sizes in bytes, a file listed twice counting twice; files that cannot be
// read count 0. Touches no widget, so it may run off the user-interface thread.
qint64 totalFileBytes(const QStringList& paths);

// " Размер файлов: 1 234,568 Mb ": megabytes (bytes / 1024 / 1024) with digit grouping and
// three decimals in the separators of `locale`.
QString formatAlbumSize(qint64 bytes, const QLocale& locale);

} // namespace mrl
