#include "services/album/AlbumSize.h"

#include <QFileInfo>
#include <QHash>

namespace mrl {

qint64 totalFileBytes(const QStringList& paths) {
    // A photo listed many times counts each time, but its size is asked for once.
    QHash<QString, qint64> sizes;
    qint64 total = 0;
    for (const QString& path : paths) {
        auto known = sizes.constFind(path);
        if (known == sizes.constEnd())
            known = sizes.insert(path, QFileInfo(path).size());
        total += *known;
    }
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
