// The INI layer: one settings or album list file parsed once, looked up, changed and written
// back atomically. Lines that are not changed stay byte for byte.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "services/ini/IniEncoding.h"

namespace mrl {

// The most characters a value reads back as; the rest of a longer one is cut off.
inline constexpr int kMaxIniValueLength = 2047;

// One thread at a time, except for lookups after indexWhole() (see there).
class IniDocument {
public:
    IniDocument() = default;

    // Reads the whole file; a missing file reads as an empty one. Without a byte-order mark
    // the text is Windows-1251; a UTF-8 or UTF-16 mark names the encoding, which writing
    // keeps along with the mark. Memory: about the file's size plus a little per section.
    static IniDocument load(const QString& path);
    static IniDocument fromBytes(const QByteArray& bytes);
    // A new, empty document that will be written in `encoding`, behind its mark.
    static IniDocument empty(IniEncoding encoding);
    // The encoding the mark at the start of the regular file at `path` names; reads only
    // those bytes and never waits (a named pipe is no such file). Windows-1251 otherwise.
    static IniEncoding fileEncoding(const QString& path);

    // First section of that name, first key of that name within it; names match ignoring
    // the case of A-Z only. At most kMaxIniValueLength characters; nothing when absent.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sections are otherwise found in the file as lookups need them, so a lookup may change
    // the document's index. After this, lookups read only: the document may then be looked up
    // on several threads at once, as long as none changes it.
    void indexWhole();

    // Section names in file order as spelled (trimmed), duplicates included.
    QStringList sectionNames() const;
    // Key names of the first section of that name, in file order, as spelled.
    QStringList keyNames(const QString& section) const;

    // Sets a value in memory. Returns false when the value was already the same (nothing
    // to write). A Windows-1251 document given text outside its code page (another script,
    // an emoji) turns into UTF-8 behind its mark, so the text is stored whole. Throws AppError
    // for a name or value holding CR or LF, half of a surrogate pair, or a UTF-16 file that
    // ends in half a character.
    bool setValue(const QString& section, const QString& key, const QString& value);

    // True when the file exists but could not be read (it then reads as empty, and save()
    // refuses to replace it).
    bool isUnreadable() const;

    QByteArray toBytes() const;
    // Atomic replace of `path` (through a link to its target, keeping permissions). Throws
    // AppError("Unable to write to <path>") and leaves the old file when it cannot.
    void save(const QString& path) const;

private:
    struct Data; // defined in IniDocument.cpp
    // Copies share the parsed file until one of them changes it.
    Data& writableData();
    std::shared_ptr<Data> data_;
};

// Loads `path`, sets one value and writes the file back only when it changed.
void writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value);

} // namespace mrl
