// One reading of an INI file for an operation that looks up several settings: the file is
// parsed once, and each lookup follows the settings readers' rules (found only when section
// and key are spelled exactly as asked; the value read ignoring letter case). Complete when
// made and never changed after: one snapshot may be read on several threads at once.
#pragma once

#include <QString>

#include "services/ini/StoredFont.h"
#include "services/ini/IniDocument.h"

namespace mrl {

class SettingsSnapshot {
public:
    explicit SettingsSnapshot(const QString& file);

    bool isMissing(const QString& section, const QString& key) const;
    // The integer read with default 0 (empty or no number gives 0), delivered in any case.
    bool readInt(const QString& section, const QString& key, int& value) const;
    bool readBool(const QString& section, const QString& key, bool& value) const;
    // False, font untouched, when absent or "ERROR"; throws on a bad number in the line.
    bool readFont(const QString& section, const QString& key, StoredFont& font) const;
    // The text read with default "ERROR", delivered in any case; found when not "ERROR".
    bool readText(const QString& section, const QString& key, QString& value) const;

private:
    IniDocument document_;
};

} // namespace mrl
