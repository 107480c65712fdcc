// Name order as people expect it in a photo folder: numbers inside names compare by value
// (IMG_2 before IMG_10), letter case does not matter and ё sorts with е.
#pragma once

#include <QString>
#include <QStringList>

namespace mrl {

// Negative, zero or positive like strcmp. Runs of ASCII digits compare by their value;
// everything else compares character by character ignoring letter case. Names that are
// equal that way are ordered by fewer leading zeros first, then by their exact text, so
// only identical names compare equal and sorting is stable across runs.
int naturalCompare(const QString& a, const QString& b);

inline bool naturalLess(const QString& a, const QString& b) {
    return naturalCompare(a, b) < 0;
}

} // namespace mrl
