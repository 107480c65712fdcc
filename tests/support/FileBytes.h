// A file's whole contents and a folder's files, for tests that compare what was written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mrl::test {

// The file's bytes, or "<unreadable>" when it cannot be opened.
QByteArray readBytes(const QString& path);

// The files of `folder` and below (hidden ones too), relative to it, sorted.
QStringList filesBelow(const QString& folder);

} // namespace mrl::test
