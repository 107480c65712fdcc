#include "services/album/NaturalOrder.h"

namespace mrl {
namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Letters compare by their case-folded code, except that ё sorts right after е as in the
// Russian alphabet rather than after я where its code lies.
int letterKey(QChar c) {
    const char16_t folded = c.toCaseFolded().unicode();
    return folded == u'ё' ? u'е' * 2 + 1 : folded * 2;
}

struct DigitRun {
    qsizetype end = 0;              // one past the run's last digit
    qsizetype firstSignificant = 0; // first digit that is not a leading zero (or the last one)
};

DigitRun scanDigits(const QString& text, qsizetype start) {
    DigitRun run;
    run.end = start;
    while (run.end < text.size() && isAsciiDigit(text[run.end]))
        ++run.end;
    run.firstSignificant = start;
    // Keep one digit so that "0" and "00" both compare as the number zero.
    while (run.firstSignificant + 1 < run.end && text[run.firstSignificant] == QLatin1Char('0'))
        ++run.firstSignificant;
    return run;
}

// Compares two digit runs by value without converting them, so runs of any length work.
int compareNumbers(const QString& a, const DigitRun& ra, const QString& b, const DigitRun& rb) {
    const qsizetype lengthA = ra.end - ra.firstSignificant;
    const qsizetype lengthB = rb.end - rb.firstSignificant;
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    for (qsizetype i = 0; i < lengthA; ++i) {
        const QChar ca = a[ra.firstSignificant + i];
        const QChar cb = b[rb.firstSignificant + i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

} // namespace

int naturalCompare(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    int zerosTieBreak = 0; // first difference in leading zeros, used only on a tie
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const DigitRun ra = scanDigits(a, i);
            const DigitRun rb = scanDigits(b, j);
            if (const int byValue = compareNumbers(a, ra, b, rb))
                return byValue;
            const qsizetype zerosA = ra.firstSignificant - i;
            const qsizetype zerosB = rb.firstSignificant - j;
            if (zerosTieBreak == 0 && zerosA != zerosB)
                zerosTieBreak = zerosA < zerosB ? -1 : 1;
            i = ra.end;
            j = rb.end;
            continue;
        }
        const int ca = letterKey(a[i]);
        const int cb = letterKey(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    if (zerosTieBreak != 0)
        return zerosTieBreak;
    return a.compare(b);
}

} // namespace mrl
