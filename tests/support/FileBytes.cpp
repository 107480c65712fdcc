/*
 * Reads whole files and lists folders; an empty file gives empty bytes, unlike an unreadable one.
 */
#include "support/FileBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace mrl::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so lists are comparable only once sorted.
    files.sort();
    return files;
}

} // namespace mrl::test
