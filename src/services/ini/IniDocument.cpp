// Parsing, lookup and in-memory changes of an INI file. The file is kept as it was read, cut
// into the part before the first section and one run of bytes per section; a change rewrites
// only its own section's bytes, so everything else is written back exactly as it was read,
// and a large file costs little more memory than its own size.
#include "services/ini/IniDocument.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <vector>

#include "platform/AppError.h"
#include "platform/ReadWriteAll.h"
#include "platform/RegularFile.h"
#include "services/ini/AtomicFile.h"
#include "services/ini/IniLines.h"

namespace mrl {
namespace {

constexpr qsizetype kMessageTextLength = 60;

using ini::LineKind;

QStringView trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && ini::isBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && ini::isBlank(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

char16_t foldedUnit(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

// FNV-1a over the units of a folded name.
quint32 nameHash(QStringView foldedName) {
    quint32 hash = 2166136261u;
    for (QChar ch : foldedName)
        hash = (hash ^ ch.unicode()) * 16777619u;
    return hash;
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

// The part of the file before the first section, or one section from its header line to the
// next section's: whole lines with their line breaks, in the file as read or among the edits.
struct Chunk {
    qsizetype begin = 0; // byte offset in its store
    qsizetype size = 0;
    quint32 nameHash = 0; // of the section's folded name
    bool edited = false;  // stored in Data::edits rather than Data::file
};

struct IniDocument::Data {
    QString path; // for messages; empty for a document made from bytes
    IniEncoding encoding = IniEncoding::Windows1251;
    bool unreadable = false; // an existing file we could not read must never be replaced
    QByteArray file;         // the bytes as read, the mark included
    QByteArray edits;        // the bytes of sections changed or added since
    Chunk preamble;          // lines before the first section: kept, never found
    std::vector<Chunk> sections;
    // Open addressing by name hash: index + 1 of the first section of each name, 0 when free.
    std::vector<quint32> nameSlots;
    qsizetype indexedCount = 0;

    // Sections are read from the file as far as lookups need them: the captions of one page
    // of a long album list do not wait for the whole list to be indexed.
    qsizetype parsedUnits = 0; // units of the text (after the mark) read so far
    bool parseDone = false;
    void startParsing();
    bool parseNextSection();
    void parseAll();
    ini::Units unitsOf(const Chunk& chunk) const;
    QByteArrayView bytesOf(const Chunk& chunk) const;
    QString decode(QByteArrayView bytes) const { return decodeIni(encoding, bytes); }
    QByteArray encode(const QString& text) const;
    QByteArray encodeAscii(const char* text) const;
    QString foldedSectionName(qsizetype section) const;
    bool nameMatches(const ini::Units& units, qsizetype begin, qsizetype end,
                     QStringView wanted) const;
    quint32 hashOf(const ini::Units& units, qsizetype begin, qsizetype end) const;

    void indexSection(qsizetype section);
    void growIndex();
    // Positions of the first section of a name and of its first entry; -1 when absent.
    qsizetype sectionAt(QStringView name);
    std::optional<ini::Line> entryAt(const Chunk& section, QStringView key) const;
    bool headerMatches(qsizetype section, QStringView wanted) const;

    void checkWholeUnits() const;
    void replaceBytes(Chunk& chunk, const QByteArray& bytes);
    void insertEntry(Chunk& section, const QByteArray& entry);
    void appendSection(const QByteArray& header, const QString& name, const QByteArray& entry);
    QByteArray toBytes();
    // The same text in UTF-8 behind its mark, for a Windows-1251 file that must take
    // characters the code page does not have.
    std::shared_ptr<Data> asUtf8();
    // A Windows-1251 file that is given text outside the code page becomes UTF-8, so a name
    // in any script or an emoji is stored rather than refused. Text UTF-8 cannot hold either
    // (half of a surrogate pair) is left for the encoder to refuse.
    bool needsUnicode(std::initializer_list<const QString*> texts) const;
};

ini::Units IniDocument::Data::unitsOf(const Chunk& chunk) const {
    return ini::Units(bytesOf(chunk), iniUnitSize(encoding), encoding == IniEncoding::Utf16Be);
}

QByteArrayView IniDocument::Data::bytesOf(const Chunk& chunk) const {
    return QByteArrayView(chunk.edited ? edits : file).sliced(chunk.begin, chunk.size);
}

void IniDocument::Data::startParsing() {
    encoding = detectIniEncoding(file);
    const qsizetype markSize = iniMark(encoding).size();
    preamble = Chunk{markSize, file.size() - markSize, 0, false};
}

// Reads lines up to the next section header and opens that section, which runs to the end
// of the file until the header after it is found. False at the end of the file.
bool IniDocument::Data::parseNextSection() {
    if (parseDone)
        return false;
    const qsizetype markSize = iniMark(encoding).size();
    const ini::Units units(QByteArrayView(file).sliced(markSize), iniUnitSize(encoding),
                           encoding == IniEncoding::Utf16Be);
    for (qsizetype pos = parsedUnits; pos < units.size();) {
        const ini::Line line = ini::readLine(units, pos);
        pos = line.end;
        if (line.kind != LineKind::Section)
            continue;
        const qsizetype begin = markSize + line.begin * units.unitSize();
        Chunk& open = sections.empty() ? preamble : sections.back();
        open.size = begin - open.begin;
        const quint32 hash = hashOf(units, line.nameBegin, line.nameEnd);
        sections.push_back(Chunk{begin, file.size() - begin, hash, false});
        if (line.nameEnd > line.nameBegin)
            indexSection(qsizetype(sections.size()) - 1);
        parsedUnits = pos;
        return true;
    }
    parsedUnits = units.size();
    parseDone = true;
    return false;
}

void IniDocument::Data::parseAll() {
    while (parseNextSection()) {
    }
}

// Text goes into the file only when the file's encoding holds every character of it:
// a character written as "?" would be lost for good.
QByteArray IniDocument::Data::encode(const QString& text) const {
    qsizetype bad = -1;
    if (std::optional<QByteArray> bytes = encodeIni(encoding, text, &bad))
        return *bytes;
    throw AppError(QStringLiteral("Текст «%1» нельзя сохранить%2: символ %3 не поддерживается "
                                  "кодировкой %4.")
                       .arg(shownText(text), inFile(path), shownCharacter(text, bad),
                            iniEncodingName(encoding)));
}

QByteArray IniDocument::Data::encodeAscii(const char* text) const {
    return *encodeIni(encoding, QString::fromLatin1(text));
}

QString IniDocument::Data::foldedSectionName(qsizetype section) const {
    const ini::Units units = unitsOf(sections[section]);
    const ini::Line header = ini::readLine(units, 0);
    return folded(decode(units.bytes(header.nameBegin, header.nameEnd)));
}

// Compares the units themselves while they are ASCII, which reads the same in every
// encoding; anything else is decoded first.
bool IniDocument::Data::nameMatches(const ini::Units& units, qsizetype begin, qsizetype end,
                                    QStringView wanted) const {
    const bool utf16 = units.unitSize() == 2;
    if (utf16 && end - begin != wanted.size())
        return false;
    qsizetype i = 0;
    for (; begin + i < end && i < wanted.size(); ++i) {
        const char16_t unit = units[begin + i];
        if (!utf16 && unit >= 0x80)
            return folded(decode(units.bytes(begin, end))) == wanted;
        if (foldedUnit(unit) != wanted[i].unicode())
            return false;
    }
    if (begin + i < end && !utf16)
        return folded(decode(units.bytes(begin, end))) == wanted;
    return begin + i == end && i == wanted.size();
}

quint32 IniDocument::Data::hashOf(const ini::Units& units, qsizetype begin, qsizetype end) const {
    quint32 hash = 2166136261u;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x80 && units.unitSize() == 1)
            return nameHash(folded(decode(units.bytes(begin, end))));
        hash = (hash ^ foldedUnit(unit)) * 16777619u;
    }
    return hash;
}

// Only the first section of a name is ever found, so a later one is not indexed.
void IniDocument::Data::indexSection(qsizetype section) {
    if ((indexedCount + 1) * 2 > qsizetype(nameSlots.size()))
        growIndex();
    const quint32 hash = sections[section].nameHash;
    const std::size_t mask = nameSlots.size() - 1;
    std::size_t at = hash & mask;
    QString name;
    for (; nameSlots[at] != 0; at = (at + 1) & mask) {
        const qsizetype other = qsizetype(nameSlots[at]) - 1;
        if (sections[other].nameHash != hash)
            continue;
        if (name.isNull())
            name = foldedSectionName(section);
        if (foldedSectionName(other) == name)
            return;
    }
    nameSlots[at] = quint32(section + 1);
    ++indexedCount;
}

void IniDocument::Data::growIndex() {
    std::vector<quint32> old = std::move(nameSlots);
    nameSlots.assign(std::max<std::size_t>(16, old.size() * 2), 0);
    const std::size_t mask = nameSlots.size() - 1;
    for (const quint32 slot : old) {
        if (slot == 0)
            continue;
        std::size_t at = sections[slot - 1].nameHash & mask;
        while (nameSlots[at] != 0)
            at = (at + 1) & mask;
        nameSlots[at] = slot;
    }
}

bool IniDocument::Data::headerMatches(qsizetype section, QStringView wanted) const {
    const ini::Units units = unitsOf(sections[section]);
    const ini::Line header = ini::readLine(units, 0);
    return nameMatches(units, header.nameBegin, header.nameEnd, wanted);
}

// The first section of a name, read from the file up to the header after it, so that the
// section's own lines are complete.
qsizetype IniDocument::Data::sectionAt(QStringView name) {
    const QString wanted = folded(trimmed(name));
    if (wanted.isEmpty())
        return -1;
    const quint32 hash = nameHash(wanted);
    qsizetype found = -1;
    if (!nameSlots.empty()) {
        const std::size_t mask = nameSlots.size() - 1;
        for (std::size_t at = hash & mask; nameSlots[at] != 0 && found < 0; at = (at + 1) & mask) {
            const qsizetype section = qsizetype(nameSlots[at]) - 1;
            if (sections[section].nameHash == hash && headerMatches(section, wanted))
                found = section;
        }
    }
    while (found < 0 && parseNextSection()) {
        const qsizetype last = qsizetype(sections.size()) - 1;
        if (sections[last].nameHash == hash && headerMatches(last, wanted))
            found = last;
    }
    if (found >= 0 && found + 1 == qsizetype(sections.size()))
        parseNextSection();
    return found;
}

std::optional<ini::Line> IniDocument::Data::entryAt(const Chunk& section, QStringView key) const {
    const QString wanted = folded(trimmed(key));
    if (wanted.isEmpty())
        return std::nullopt;
    const ini::Units units = unitsOf(section);
    for (qsizetype pos = ini::readLine(units, 0).end; pos < units.size();) {
        const ini::Line line = ini::readLine(units, pos);
        if (line.kind == LineKind::Entry && line.nameEnd > line.nameBegin &&
            nameMatches(units, line.nameBegin, line.nameEnd, wanted))
            return line;
        pos = line.end;
    }
    return std::nullopt;
}

// A UTF-16 text that ends in half a unit cannot take more text without every later
// character reading as something else.
void IniDocument::Data::checkWholeUnits() const {
    const qsizetype textSize = file.size() - iniMark(encoding).size();
    if (textSize % iniUnitSize(encoding) != 0)
        throw AppError(QStringLiteral("Текст%1 нельзя изменить: он в кодировке %2 и обрывается "
                                      "на половине символа.")
                           .arg(inFile(path), iniEncodingName(encoding)));
}

// The section's new bytes go to the end of the edits; when it already is the last thing
// there (a section just added), it is rewritten in place.
void IniDocument::Data::replaceBytes(Chunk& chunk, const QByteArray& bytes) {
    if (chunk.edited && chunk.begin + chunk.size == edits.size())
        edits.truncate(chunk.begin);
    chunk.begin = edits.size();
    chunk.size = bytes.size();
    chunk.edited = true;
    edits += bytes;
}

// A new key goes after the section's last entry, comment or other text, before the blank
// lines that separate the section from the next one. That line keeps only its first line
// break; the empty lines that followed it follow the new line.
void IniDocument::Data::insertEntry(Chunk& section, const QByteArray& entry) {
    const ini::Units units = unitsOf(section);
    ini::Line before = ini::readLine(units, 0);
    for (qsizetype pos = before.end; pos < units.size();) {
        const ini::Line line = ini::readLine(units, pos);
        if (line.kind != LineKind::Blank)
            before = line;
        pos = line.end;
    }
    qsizetype firstBreakEnd = before.textEnd;
    if (before.end > before.textEnd) {
        const bool crLf = before.end - before.textEnd >= 2 && units[before.textEnd] == u'\r' &&
                          units[before.textEnd + 1] == u'\n';
        firstBreakEnd += crLf ? 2 : 1;
    }
    const QByteArray crLf = encodeAscii("\r\n");
    QByteArray bytes = units.bytes(0, before.textEnd).toByteArray();
    bytes += firstBreakEnd > before.textEnd ? units.bytes(before.textEnd, firstBreakEnd) : crLf;
    bytes += entry + crLf;
    bytes += bytesOf(section).sliced(firstBreakEnd * units.unitSize());
    replaceBytes(section, bytes);
}

// A new section goes at the end of the file, after a line break of its own when the file
// does not end with one.
void IniDocument::Data::appendSection(const QByteArray& header, const QString& name,
                                      const QByteArray& entry) {
    Chunk& last = sections.empty() ? preamble : sections.back();
    const ini::Units lastUnits = unitsOf(last);
    const QByteArray crLf = encodeAscii("\r\n");
    if (lastUnits.size() > 0 && !ini::isLineBreak(lastUnits[lastUnits.size() - 1]))
        replaceBytes(last, bytesOf(last).toByteArray() + crLf);
    const QByteArray bytes = encodeAscii("[") + header + encodeAscii("]") + crLf + entry + crLf;
    sections.push_back(Chunk{edits.size(), bytes.size(), nameHash(folded(name)), true});
    edits += bytes;
    indexSection(qsizetype(sections.size()) - 1);
}

QByteArray IniDocument::Data::toBytes() {
    parseAll();
    const qsizetype markSize = iniMark(encoding).size();
    qsizetype size = markSize + preamble.size;
    for (const Chunk& section : sections)
        size += section.size;
    QByteArray bytes;
    bytes.reserve(size);
    bytes += QByteArrayView(file).first(std::min(markSize, file.size()));
    bytes += bytesOf(preamble);
    for (const Chunk& section : sections)
        bytes += bytesOf(section);
    return bytes;
}

std::shared_ptr<IniDocument::Data> IniDocument::Data::asUtf8() {
    auto converted = std::make_shared<Data>();
    converted->file =
        iniMark(IniEncoding::Utf8).toByteArray() + decodeIni(encoding, toBytes()).toUtf8();
    converted->startParsing();
    converted->path = path;
    converted->unreadable = unreadable;
    return converted;
}

bool IniDocument::Data::needsUnicode(std::initializer_list<const QString*> texts) const {
    if (encoding != IniEncoding::Windows1251)
        return false;
    for (const QString* text : texts) {
        if (!encodeIni(IniEncoding::Windows1251, *text) && encodeIni(IniEncoding::Utf8, *text))
            return true;
    }
    return false;
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
    IniDocument document;
    document.data_ = std::make_shared<Data>();
    document.data_->file = bytes;
    document.data_->startParsing();
    return document;
}

IniDocument IniDocument::empty(IniEncoding encoding) {
    return fromBytes(iniMark(encoding).toByteArray());
}

IniEncoding IniDocument::fileEncoding(const QString& path) {
    // Only the mark is read; anything but a regular file has none.
    const OpenedFile opened = openRegularFile(path);
    QByteArray head;
    if (opened.error == 0)
        readAll(opened.file, head, 3);
    return detectIniEncoding(head);
}

IniDocument IniDocument::load(const QString& path) {
    IniDocument document;
    // A missing file, or a link to one, reads as an empty file.
    const OpenedFile opened = openRegularFile(path);
    const bool missing = opened.error == ENOENT || opened.error == ENOTDIR;
    if (!missing) {
        QByteArray bytes;
        if (opened.error == 0 && readAll(opened.file, bytes) == 0)
            document = fromBytes(bytes);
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
    const Chunk& found = data_->sections[sectionPos];
    const std::optional<ini::Line> entry = data_->entryAt(found, key);
    if (!entry)
        return std::nullopt;
    const ini::Units units = data_->unitsOf(found);
    QString text = data_->decode(units.bytes(entry->valueBegin, entry->valueEnd));
    if (text.size() > kMaxIniValueLength) {
        // Never leave half of a surrogate pair at the end.
        const bool splitsPair = text[kMaxIniValueLength - 1].isHighSurrogate();
        text.truncate(splitsPair ? kMaxIniValueLength - 1 : kMaxIniValueLength);
    }
    return text;
}

void IniDocument::indexWhole() {
    if (data_)
        data_->parseAll();
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    if (!data_)
        return names;
    data_->parseAll();
    names.reserve(qsizetype(data_->sections.size()));
    for (const Chunk& section : data_->sections) {
        const ini::Units units = data_->unitsOf(section);
        const ini::Line header = ini::readLine(units, 0);
        if (header.nameEnd > header.nameBegin)
            names.append(data_->decode(units.bytes(header.nameBegin, header.nameEnd)));
    }
    return names;
}

QStringList IniDocument::keyNames(const QString& section) const {
    QStringList names;
    const qsizetype sectionPos = data_ ? data_->sectionAt(section) : -1;
    if (sectionPos < 0)
        return names;
    const ini::Units units = data_->unitsOf(data_->sections[sectionPos]);
    for (qsizetype pos = ini::readLine(units, 0).end; pos < units.size();) {
        const ini::Line line = ini::readLine(units, pos);
        if (line.kind == LineKind::Entry && line.nameEnd > line.nameBegin)
            names.append(data_->decode(units.bytes(line.nameBegin, line.nameEnd)));
        pos = line.end;
    }
    return names;
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = trimmed(section).toString();
    const QString keyName = trimmed(key).toString();
    if (!data_)
        data_ = std::make_shared<Data>();
    checkWritableNames(sectionName, keyName, value, data_->path);
    if (data_->needsUnicode({&sectionName, &keyName, &value}))
        data_ = data_->asUtf8();
    // Looked up before the document is copied for writing: a value that is already the
    // same changes nothing, not even the sharing.
    Data& reading = *data_;
    reading.parseAll();
    const QByteArray sectionBytes = reading.encode(sectionName);
    const QByteArray keyBytes = reading.encode(keyName);
    const QByteArray valueBytes = reading.encode(value);

    const qsizetype sectionPos = reading.sectionAt(sectionName);
    std::optional<ini::Line> entry;
    if (sectionPos >= 0) {
        entry = reading.entryAt(reading.sections[sectionPos], keyName);
        const ini::Units units = reading.unitsOf(reading.sections[sectionPos]);
        if (entry && units.bytes(entry->valueBegin, entry->valueEnd) == valueBytes)
            return false;
    }
    reading.checkWholeUnits();

    Data& data = writableData();
    const QByteArray equals = data.encodeAscii("=");
    if (sectionPos < 0) {
        data.appendSection(sectionBytes, sectionName, keyBytes + equals + valueBytes);
        return true;
    }
    Chunk& found = data.sections[sectionPos];
    if (!entry) {
        data.insertEntry(found, keyBytes + equals + valueBytes);
        return true;
    }
    // The key keeps the spelling the file gave it.
    const ini::Units units = data.unitsOf(found);
    QByteArray bytes = units.bytes(0, entry->begin).toByteArray();
    bytes += units.bytes(entry->nameBegin, entry->nameEnd);
    bytes += equals + valueBytes;
    bytes += data.bytesOf(found).sliced(entry->textEnd * units.unitSize());
    data.replaceBytes(found, bytes);
    return true;
}

bool IniDocument::isUnreadable() const {
    return data_ && data_->unreadable;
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
