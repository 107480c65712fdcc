/*
 * Answers typed lookups from one document loaded in the constructor. Integers and booleans are
 * reported as found through isMissing, while texts and fonts are judged by the value itself, with
 * kAbsentValue standing for an absent one.
 */
#include "services/ini/SettingsSnapshot.h"

#include "services/ini/AbsentValue.h"
#include "services/ini/FontCodec.h"

namespace mrl {

SettingsSnapshot::SettingsSnapshot(const QString& file) : document_(IniDocument::load(file)) {
    document_.indexWhole(); // so that no lookup changes the snapshot
}

bool SettingsSnapshot::isMissing(const QString& section, const QString& key) const {
    // The presence test compares names exactly, although lookups ignore the case of A-Z.
    return !document_.sectionNames().contains(section, Qt::CaseSensitive) ||
           !document_.keyNames(section).contains(key, Qt::CaseSensitive);
}

bool SettingsSnapshot::readInt(const QString& section, const QString& key, int& value) const {
    // The value is assigned before presence is checked, so a default the caller put there is lost.
    // With "Volume=5" in the file, asking for "volume" delivers 5 yet returns false.
    value = parseIntegerOrZero(document_.value(section, key).value_or(QString()));
    return !isMissing(section, key);
}

bool SettingsSnapshot::readBool(const QString& section, const QString& key, bool& value) const {
    int number = 0;
    const bool found = readInt(section, key, number);
    value = number != 0;
    return found;
}

bool SettingsSnapshot::readFont(const QString& section, const QString& key,
                                StoredFont& font) const {
    QString line;
    if (!readText(section, key, line))
        return false;
    decodeFont(line, font);
    return true;
}

bool SettingsSnapshot::readText(const QString& section, const QString& key, QString& value) const {
    // A stored text equal to kAbsentValue cannot be told from a missing key.
    value = document_.value(section, key).value_or(kAbsentValue);
    return value != kAbsentValue;
}

} // namespace mrl
