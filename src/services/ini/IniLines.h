// An INI file's text seen line by line, in code units (bytes, or the two-byte units of a
// UTF-16 file), the way the INI layer's rules read it: where a line and its run of line
// breaks end, what kind of line it is, and where its name and value stand once trimmed.
#pragma once

#include <QByteArrayView>

namespace mrl::ini {

// The text of a file as code units; a trailing odd byte of a UTF-16 text is not a unit.
class Units {
public:
    Units(QByteArrayView bytes, int unitSize, bool bigEndian)
        : bytes_(bytes), unitSize_(unitSize), bigEndian_(bigEndian),
          size_(bytes.size() / unitSize) {}

    qsizetype size() const { return size_; }
    int unitSize() const { return unitSize_; }
    char16_t operator[](qsizetype i) const {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
        if (unitSize_ == 1)
            return data[i];
        const unsigned char first = data[2 * i];
        const unsigned char second = data[2 * i + 1];
        return bigEndian_ ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    // The bytes of the units [begin, end).
    QByteArrayView bytes(qsizetype begin, qsizetype end) const {
        return bytes_.sliced(begin * unitSize_, (end - begin) * unitSize_);
    }

private:
    QByteArrayView bytes_;
    int unitSize_;
    bool bigEndian_;
    qsizetype size_;
};

enum class LineKind { Other, Blank, Comment, Section, Entry };

// One line, in units from the start of the text.
struct Line {
    qsizetype begin = 0;
    qsizetype textEnd = 0; // where its run of CR and LF starts
    qsizetype end = 0;     // after that run: the next line's begin
    LineKind kind = LineKind::Other;
    qsizetype nameBegin = 0; // a section's or an entry's name, trimmed
    qsizetype nameEnd = 0;
    qsizetype valueBegin = 0; // an entry's value, trimmed
    qsizetype valueEnd = 0;
};

inline bool isBlank(char16_t unit) {
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x1A || unit == 0x20;
}
inline bool isLineBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

// The line that starts at unit `begin` (below units.size()).
Line readLine(const Units& units, qsizetype begin);

} // namespace mrl::ini
