// A file's whole contents, for tests that compare what was written byte for byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace mrl::test {

// The file's bytes, or "<unreadable>" when it cannot be opened.
QByteArray readBytes(const QString& path);

} // namespace mrl::test
