// Parsing, lookup and in-memory changes of an INI file. The file is kept as its lines' own
// bytes so that everything not changed is written back exactly as it was read.
#include "services/IniDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <QFile>
#include <QHash>

#include "platform/AppError.h"
#include "services/AtomicFile.h"
#include "services/Cp1251.h"

namespace mrl {
namespace {

constexpr qsizetype kMaxValueLength = 2047;
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype kMessageTextLength = 60;

enum class LineKind { Other, Blank, Comment, Section, Entry };

// One shared copy: most lines end with CR LF, and sharing it saves an allocation per line.
const QByteArray& crLf() {
    static const QByteArray bytes("\r\n");
    return bytes;
}

bool isBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}
bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

QByteArrayView trimmed(QByteArrayView bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(static_cast<unsigned char>(bytes[begin])))
        ++begin;
    while (end > begin && isBlank(static_cast<unsigned char>(bytes[end - 1])))
        --end;
    return bytes.sliced(begin, end - begin);
}

QStringView trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && isBlank(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

// Names match ignoring the case of the Latin letters only, so only A-Z are folded.
QString folded(QStringView name) {
    QString key = name.toString();
    for (QChar& ch : key) {
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    }
    return key;
}

qsizetype firstUnpairedSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    return -1;
}

// A text quoted in a message: one line, and long captions shortened.
QString shownText(const QString& text) {
    QString shown = text.left(kMessageTextLength);
    if (shown.size() < text.size()) {
        if (shown.back().isHighSurrogate())
            shown.chop(1);
        shown += QChar(0x2026);
    }
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

// The whole character at `index` (both halves of a surrogate pair) and its code point.
QString shownCharacter(const QString& text, qsizetype index) {
    const qsizetype length =
        text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()
            ? 2
            : 1;
    const QString character = text.mid(index, length);
    const char32_t code = character.toUcs4().value(0, text[index].unicode());
    return QStringLiteral("«%1» (U+%2)")
        .arg(character, QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QString inFile(const QString& path) {
    return path.isEmpty() ? QString() : QStringLiteral(" в файле %1").arg(path);
}

// Gives `eol` only its first line break (CR LF, CR or LF) and returns the rest of the run,
// which holds the empty lines that followed. A line without a break gets CR LF.
QByteArray splitFirstBreak(QByteArray& eol) {
    if (eol.isEmpty()) {
        eol = crLf();
        return QByteArray();
    }
    const qsizetype first = eol.startsWith("\r\n") ? 2 : 1;
    QByteArray rest = eol.mid(first);
    eol.truncate(first);
    return rest;
}

// Refuses what could not be read back as written: a line break would end the value and
// could plant keys of its own, and a key name with "=" or a leading "[" or ";" would read
// as another key, a section or a comment.
void checkWritableNames(const QString& section, const QString& key, const QString& value,
                        const QString& path) {
    for (const QString* text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n')))
            throw AppError(QStringLiteral("Текст «%1» нельзя сохранить%2: в нём есть перевод "
                                          "строки, а значение должно занимать одну строку.")
                               .arg(shownText(*text), inFile(path)));
    }
    if (section.isEmpty() || key.isEmpty())
        throw AppError(
            QStringLiteral("Пустое имя раздела или ключа нельзя сохранить%1.").arg(inFile(path)));
    if (key.contains(QLatin1Char('=')) || key.front() == u'[' || key.front() == u';')
        throw AppError(QStringLiteral("Имя ключа «%1» нельзя сохранить%2: в нём не может быть "
                                      "знака «=», и оно не может начинаться с «[» или «;».")
                           .arg(shownText(key), inFile(path)));
}

} // namespace

struct IniDocument::Line {
    QByteArray raw; // the line's bytes without its line break
    QByteArray eol; // the run of CR and LF after it; empty only at the very end of the file
    LineKind kind = LineKind::Other;
    QString name; // section or key name as spelled, trimmed (sections and entries only)
};

struct IniDocument::Data {
    struct Section {
        Line header;
        std::vector<Line> body;
        // Folded key name -> position in body of its first entry; built on first lookup.
        mutable QHash<QString, qsizetype> keyIndex;
        mutable bool indexed = false;
    };

    QString path; // for messages; empty for a document made from bytes
    bool utf8 = false;
    bool unreadable = false;    // an existing file we could not read must never be replaced
    std::vector<Line> preamble; // lines before the first section: kept, never found
    std::vector<Section> sections;
    QHash<QString, qsizetype> sectionIndex; // folded name -> first section of that name

    void parse(QByteArrayView bytes);
    void addLine(QByteArrayView raw, QByteArrayView eol);
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(const QString& text) const;

    // Positions of the first section and of its first entry of a name; -1 when absent.
    qsizetype sectionAt(QStringView name) const;
    qsizetype entryAt(const Section& section, QStringView key) const;
    QByteArrayView valueBytes(const Line& entry) const;

    void insertEntry(Section& section, QByteArray raw, const QString& name);
    void appendSection(const QByteArray& header, const QString& name, QByteArray entry,
                       const QString& key);
    Line* lastLine();
    QByteArray toBytes() const;
};

void IniDocument::Data::parse(QByteArrayView bytes) {
    if (bytes.startsWith(kUtf8Mark)) {
        utf8 = true;
        bytes = bytes.sliced(3);
    }
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && !isLineBreak(bytes[end]))
            ++end;
        qsizetype next = end;
        while (next < bytes.size() && isLineBreak(bytes[next]))
            ++next;
        addLine(bytes.sliced(pos, end - pos), bytes.sliced(end, next - end));
        pos = next;
    }
}

void IniDocument::Data::addLine(QByteArrayView raw, QByteArrayView eol) {
    Line line{raw.toByteArray(), eol == "\r\n" ? crLf() : eol.toByteArray(), LineKind::Other, {}};
    const QByteArrayView text = trimmed(raw);
    const qsizetype close = text.lastIndexOf(']');
    const qsizetype equals = text.indexOf('=');
    if (text.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (text.front() == '[' && close > 0) {
        line.kind = LineKind::Section;
        line.name = decode(trimmed(text.sliced(1, close - 1)));
    } else if (text.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (equals >= 0) {
        line.kind = LineKind::Entry;
        line.name = decode(trimmed(text.first(equals)));
    }

    if (line.kind != LineKind::Section) {
        (sections.empty() ? preamble : sections.back().body).push_back(std::move(line));
        return;
    }
    const QString key = folded(line.name);
    if (!key.isEmpty() && !sectionIndex.contains(key))
        sectionIndex.insert(key, qsizetype(sections.size()));
    sections.push_back(Section{std::move(line), {}, {}, false});
}

QString IniDocument::Data::decode(QByteArrayView bytes) const {
    return utf8 ? QString::fromUtf8(bytes) : cp1251::decode(bytes);
}

// Text goes into the file only when the file's encoding holds every character of it:
// a character written as "?" would be lost for good.
QByteArray IniDocument::Data::encode(const QString& text) const {
    qsizetype bad = -1;
    std::optional<QByteArray> bytes;
    if (!utf8)
        bytes = cp1251::encode(text, &bad);
    else if ((bad = firstUnpairedSurrogate(text)) < 0)
        bytes = text.toUtf8();
    if (bytes)
        return *bytes;
    throw AppError(QStringLiteral("Текст «%1» нельзя сохранить%2: символ %3 не поддерживается "
                                  "кодировкой %4.")
                       .arg(shownText(text), inFile(path), shownCharacter(text, bad),
                            utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251")));
}

qsizetype IniDocument::Data::sectionAt(QStringView name) const {
    const QString key = folded(trimmed(name));
    return key.isEmpty() ? -1 : sectionIndex.value(key, -1);
}

qsizetype IniDocument::Data::entryAt(const Section& section, QStringView key) const {
    if (!section.indexed) {
        for (qsizetype i = 0; i < qsizetype(section.body.size()); ++i) {
            const Line& line = section.body[i];
            if (line.kind != LineKind::Entry || line.name.isEmpty())
                continue;
            const QString name = folded(line.name);
            if (!section.keyIndex.contains(name))
                section.keyIndex.insert(name, i);
        }
        section.indexed = true;
    }
    const QString wanted = folded(trimmed(key));
    return wanted.isEmpty() ? -1 : section.keyIndex.value(wanted, -1);
}

QByteArrayView IniDocument::Data::valueBytes(const Line& entry) const {
    const QByteArrayView raw(entry.raw);
    return trimmed(raw.sliced(raw.indexOf('=') + 1));
}

// A new key goes after the section's last entry, comment or other text, before the blank
// lines that separate the section from the next one.
void IniDocument::Data::insertEntry(Section& section, QByteArray raw, const QString& name) {
    std::vector<Line>& body = section.body;
    qsizetype at = qsizetype(body.size());
    while (at > 0 && body[at - 1].kind == LineKind::Blank)
        --at;
    Line& before = at > 0 ? body[at - 1] : section.header;
    const QByteArray rest = splitFirstBreak(before.eol);
    Line line{std::move(raw), rest.isEmpty() ? crLf() : crLf() + rest, LineKind::Entry, name};
    body.insert(body.begin() + at, std::move(line));
    // Only blank lines moved, so the positions of the entries in the index still hold.
    if (section.indexed)
        section.keyIndex.insert(folded(name), at);
}

void IniDocument::Data::appendSection(const QByteArray& header, const QString& name,
                                      QByteArray entry, const QString& key) {
    if (Line* last = lastLine(); last && last->eol.isEmpty())
        last->eol = crLf();
    sectionIndex.insert(folded(name), qsizetype(sections.size()));
    Section section{Line{'[' + header + ']', crLf(), LineKind::Section, name}, {}, {}, false};
    section.body.push_back(Line{std::move(entry), crLf(), LineKind::Entry, key});
    sections.push_back(std::move(section));
}

IniDocument::Line* IniDocument::Data::lastLine() {
    if (!sections.empty()) {
        Section& section = sections.back();
        return section.body.empty() ? &section.header : &section.body.back();
    }
    return preamble.empty() ? nullptr : &preamble.back();
}

QByteArray IniDocument::Data::toBytes() const {
    qsizetype size = utf8 ? 3 : 0;
    const auto measure = [&size](const std::vector<Line>& lines) {
        for (const Line& line : lines)
            size += line.raw.size() + line.eol.size();
    };
    measure(preamble);
    for (const Section& section : sections) {
        size += section.header.raw.size() + section.header.eol.size();
        measure(section.body);
    }

    QByteArray bytes;
    bytes.reserve(size);
    if (utf8)
        bytes += kUtf8Mark;
    const auto append = [&bytes](const Line& line) { bytes += line.raw + line.eol; };
    for (const Line& line : preamble)
        append(line);
    for (const Section& section : sections) {
        append(section.header);
        for (const Line& line : section.body)
            append(line);
    }
    return bytes;
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
    IniDocument document;
    document.data_ = std::make_shared<Data>();
    document.data_->parse(bytes);
    return document;
}

IniDocument IniDocument::emptyUtf8() {
    return fromBytes(QByteArray(kUtf8Mark));
}

bool IniDocument::fileHasUtf8Mark(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    char head[3] = {};
    const bool marked = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                        ::read(fd, head, sizeof head) == ssize_t(sizeof head) &&
                        QByteArrayView(head, sizeof head) == QByteArrayView(kUtf8Mark);
    ::close(fd);
    return marked;
}

IniDocument IniDocument::load(const QString& path) {
    IniDocument document;
    // A missing file, or a link to one, reads as an empty file.
    struct stat status {};
    const bool missing = stat(QFile::encodeName(path).constData(), &status) != 0 &&
                         (errno == ENOENT || errno == ENOTDIR);
    QFile file(path);
    if (!missing) {
        if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                document = fromBytes(bytes);
        }
        // What cannot be read reads as an empty file too, but is never written over.
        if (!document.data_) {
            document.data_ = std::make_shared<Data>();
            document.data_->unreadable = true;
        }
    }
    document.writableData().path = path;
    return document;
}

IniDocument::Data& IniDocument::writableData() {
    if (!data_)
        data_ = std::make_shared<Data>();
    else if (data_.use_count() > 1)
        data_ = std::make_shared<Data>(*data_);
    return *data_;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const qsizetype sectionPos = data_ ? data_->sectionAt(section) : -1;
    if (sectionPos < 0)
        return std::nullopt;
    const Data::Section& found = data_->sections[sectionPos];
    const qsizetype entryPos = data_->entryAt(found, key);
    if (entryPos < 0)
        return std::nullopt;
    QString text = data_->decode(data_->valueBytes(found.body[entryPos]));
    if (text.size() > kMaxValueLength) {
        // Never leave half of a surrogate pair at the end.
        const bool splitsPair = text[kMaxValueLength - 1].isHighSurrogate();
        text.truncate(splitsPair ? kMaxValueLength - 1 : kMaxValueLength);
    }
    return text;
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    if (!data_)
        return names;
    names.reserve(qsizetype(data_->sections.size()));
    for (const Data::Section& section : data_->sections) {
        if (!section.header.name.isEmpty())
            names.append(section.header.name);
    }
    return names;
}

QStringList IniDocument::keyNames(const QString& section) const {
    QStringList names;
    const qsizetype sectionPos = data_ ? data_->sectionAt(section) : -1;
    if (sectionPos < 0)
        return names;
    for (const Line& line : data_->sections[sectionPos].body) {
        if (line.kind == LineKind::Entry && !line.name.isEmpty())
            names.append(line.name);
    }
    return names;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    Data& data = writableData();
    const QString sectionName = trimmed(section).toString();
    const QString keyName = trimmed(key).toString();
    checkWritableNames(sectionName, keyName, value, data.path);
    const QByteArray sectionBytes = data.encode(sectionName);
    const QByteArray keyBytes = data.encode(keyName);
    const QByteArray valueBytes = data.encode(value);

    const qsizetype sectionPos = data.sectionAt(sectionName);
    if (sectionPos < 0) {
        data.appendSection(sectionBytes, sectionName, keyBytes + '=' + valueBytes, keyName);
        return true;
    }
    Data::Section& found = data.sections[sectionPos];
    const qsizetype entryPos = data.entryAt(found, keyName);
    if (entryPos < 0) {
        data.insertEntry(found, keyBytes + '=' + valueBytes, keyName);
        return true;
    }
    Line& entry = found.body[entryPos];
    if (data.valueBytes(entry) == valueBytes)
        return false;
    // The key keeps the spelling the file gave it.
    const QByteArrayView raw(entry.raw);
    entry.raw = trimmed(raw.first(raw.indexOf('='))).toByteArray() + '=' + valueBytes;
    return true;
}

QByteArray IniDocument::toBytes() const {
    return data_ ? data_->toBytes() : QByteArray();
}

void IniDocument::save(const QString& path) const {
    if (data_ && data_->unreadable)
        throw unableToWriteError(path);
    replaceFileAtomically(path, toBytes());
}

void writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value) {
    IniDocument document = IniDocument::load(path);
    if (document.setValue(section, key, value))
        document.save(path);
}

} // namespace mrl
