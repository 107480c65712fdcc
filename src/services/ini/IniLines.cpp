// Splitting and classifying the lines of an INI text.
#include "services/ini/IniLines.h"

namespace mrl::ini {
namespace {

// Cuts one line out of the text and classifies it by its first unit that is not blank, recording
// positions only and copying no text. readLine uses trim to narrow the whole line, then the name
// and the value; an all-blank range collapses to an empty one at its end.
void trim(const Units& units, qsizetype& begin, qsizetype& end) {
    while (begin < end && isBlank(units[begin]))
        ++begin;
    while (end > begin && isBlank(units[end - 1]))
        --end;
}

} // namespace

Line readLine(const Units& units, qsizetype begin) {
    Line line;
    line.begin = begin;
    qsizetype pos = begin;
    while (pos < units.size() && !isLineBreak(units[pos]))
        ++pos;
    line.textEnd = pos;
    // The whole run of breaks belongs to this line: in "a=1\r\n\r\nb=2" textEnd is 3 and end is 7,
    // so the empty line between is never reported.
    while (pos < units.size() && isLineBreak(units[pos]))
        ++pos;
    line.end = pos;

    qsizetype textBegin = begin;
    qsizetype textEnd = line.textEnd;
    trim(units, textBegin, textEnd);
    if (textBegin == textEnd) {
        line.kind = LineKind::Blank;
        return line;
    }
    const char16_t first = units[textBegin];
    if (first == u'[') {
        // The name runs to the last "]"; a "[" line without one is an ordinary line.
        qsizetype close = textEnd - 1;
        while (close > textBegin && units[close] != u']')
            --close;
        if (close > textBegin) {
            line.kind = LineKind::Section;
            line.nameBegin = textBegin + 1;
            line.nameEnd = close;
            trim(units, line.nameBegin, line.nameEnd);
            return line;
        }
    } else if (first == u';') {
        line.kind = LineKind::Comment;
        return line;
    }
    // The first "=" splits, so "a=b=c" has the value "b=c". An unclosed "[x=1" also arrives here
    // and becomes an entry named "[x".
    qsizetype equals = textBegin;
    while (equals < textEnd && units[equals] != u'=')
        ++equals;
    if (equals == textEnd)
        return line;
    line.kind = LineKind::Entry;
    line.nameBegin = textBegin;
    line.nameEnd = equals;
    trim(units, line.nameBegin, line.nameEnd);
    line.valueBegin = equals + 1;
    line.valueEnd = textEnd;
    trim(units, line.valueBegin, line.valueEnd);
    return line;
}

} // namespace mrl::ini
