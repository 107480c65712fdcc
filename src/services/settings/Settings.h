// The program's settings file, one typed getter and setter per setting. Every getter reads the
// file again, so a setting changed meanwhile (by the editor or by hand) counts at once. The
// section, key and default of each setting are declared in SettingsTable.h only.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include <QString>

#include "services/ini/StoredFont.h"
#include "services/page/PageGeometry.h"

namespace mrl {

class SettingsSnapshot;

class Settings {
public:
    Settings() = delete;

    // Whether the viewer and the full-screen photo stay above all other windows; false when
    // the file does not say.
    static bool stayOnTop();
    // The stored choice; nothing when the file does not hold it.
    static std::optional<bool> storedStayOnTop();
    // Each setter throws AppError("Unable to write to <file>") when the file cannot be
    // written; the old file then stays as it was.
    static void setStayOnTop(bool stayOnTop);

    // Whether the add-pictures dialog selects photos by single clicks; nothing when unset.
    static std::optional<bool> extendedSelection();
    static void setExtendedSelection(bool extended);

    // The caption font: `base` with the fields of the stored font line applied; nothing when
    // the file holds no font. Throws AppError on a bad number in the line.
    static std::optional<StoredFont> captionFont(const StoredFont& base);
    static void setCaptionFont(const StoredFont& font);

    // Read from one reading of a settings file, for work that needs several settings at once.
    // A distance that is present counts even when it reads as 0; an absent one keeps its default.
    static PageLayout pageLayout(const SettingsSnapshot& settings);
    // The default font with the stored line's fields applied; throws as captionFont above.
    static StoredFont captionFont(const SettingsSnapshot& settings);

    // For messages that tell the user which line of the file to correct: the section of the
    // page layout, and each distance with the key it is stored under, in file order.
    static QString pageLayoutSection();
    static std::array<std::pair<QString, int>, 6> pageLayoutEntries(const PageLayout& layout);
};

} // namespace mrl
