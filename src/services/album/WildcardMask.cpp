#include "services/album/WildcardMask.h"

namespace mrl {

QStringList splitMaskList(const QString& masks) {
    QStringList patterns = masks.split(QLatin1Char(';'));
    if (patterns.last().isEmpty())
        patterns.removeLast();
    return patterns;
}

namespace {
bool sameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}
} // namespace

bool matchesWildcard(const QString& pattern, const QString& name) {
    if (pattern.isEmpty())
        return false;
    // Greedy scan that returns to the last "*" on a mismatch: linear for the usual masks
    // and at worst pattern length times name length, never exponential.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace mrl
