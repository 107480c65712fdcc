// File-name patterns of a mask list such as "*.jpg;*.jpeg;*.bmp".
#pragma once

#include <QString>
#include <QStringList>

namespace mrl {

// The patterns of a ";"-separated mask list, left to right: each ";" ends a pattern
// (possibly an empty one), and the text after the last ";" is a pattern only when it is
// not empty. "*.jpg;" gives one pattern, "*.jpg;;*.bmp" three, "" none.
QStringList splitMaskList(const QString& masks);

// True when `name` matches `pattern`, where "*" stands for any run of characters (also
// none) and "?" for exactly one; letter case is ignored. An empty pattern matches nothing.
bool matchesWildcard(const QString& pattern, const QString& name);

} // namespace mrl
