#include "support/FileBytes.h"

#include <QFile>

namespace mrl::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace mrl::test
