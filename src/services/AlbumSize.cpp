/*
 * Adds up file sizes and formats the sum for display, in units of 1024 x 1024 bytes with three
 * decimals.
 */
#include "services/AlbumSize.h"

#include <QFileInfo>

namespace mrl {

qint64 totalFileBytes(const QStringList& paths) {
    qint64 total = 0;
    // A missing file has size 0 and adds nothing.
    for (const QString& path : paths)
        total += QFileInfo(path).size();
    return total;
}

QString formatAlbumSize(qint64 bytes, const QLocale& locale) {
    QLocale grouping = locale;
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    const double megabytes = static_cast<double>(bytes) / 1024.0 / 1024.0;
    return QStringLiteral(" Размер файлов: ") + grouping.toString(megabytes, 'f', 3) +
           QStringLiteral(" Mb ");
}

} // namespace mrl
