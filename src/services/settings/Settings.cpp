/*
 * Connects typed settings with the section, key and fallback held in the settings table. The two
 * flags and one form of the caption font go through SysDocs, while the page layout and the other
 * captionFont are read from a snapshot the caller passes in. A missing value comes back as nullopt
 * or as a default, depending on the method. The layout is not written here, just turned into key
 * and number pairs to go with pageLayoutSection.
 */
#include "services/settings/Settings.h"

#include <string_view>

#include "services/ini/SettingsSnapshot.h"
#include "services/settings/SettingsTable.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {
namespace {

template <typename Value> QString sectionOf(const settings::Entry<Value>& entry) {
    return QLatin1String(entry.section);
}

template <typename Value> QString keyOf(const settings::Entry<Value>& entry) {
    return QLatin1String(entry.key);
}

// The layout distances in the order the file lists them, with where each goes.
struct LayoutKey {
    const settings::Entry<int>* entry;
    // A pointer to member lets the same table serve reading a layout and listing it.
    int PageLayout::*distance;
};
// This order is also the order of pageLayoutEntries, whose array size must change together with
// this one.
constexpr std::array<LayoutKey, 6> kLayoutKeys = {
    {{&settings::kLayoutTop, &PageLayout::top},
     {&settings::kLayoutBottom, &PageLayout::bottom},
     {&settings::kLayoutOuter, &PageLayout::outer},
     {&settings::kLayoutInner, &PageLayout::inner},
     {&settings::kLayoutOverhang, &PageLayout::overhang},
     {&settings::kLayoutText, &PageLayout::text}}};

// Messages name one section for the whole layout.
constexpr bool layoutSharesOneSection() {
    for (const LayoutKey& entry : kLayoutKeys) {
        if (std::string_view(entry.entry->section) != kLayoutKeys[0].entry->section)
            return false;
    }
    return true;
}
// Stops the build when a layout entry moves to another section, because pageLayoutSection answers
// with the section of the first entry alone.
static_assert(layoutSharesOneSection());

// Keeps "nothing stored" apart from a stored false; the fallback put in `value` is dropped when
// the read fails.
std::optional<bool> storedBool(const settings::Entry<bool>& entry) {
    bool value = entry.fallback;
    if (!SysDocs::ReadSettingBool(sectionOf(entry), keyOf(entry), value))
        return std::nullopt;
    return value;
}

void storeBool(const settings::Entry<bool>& entry, bool value) {
    SysDocs::WriteSettingBool(sectionOf(entry), keyOf(entry), value);
}

} // namespace

bool Settings::stayOnTop() {
    return storedStayOnTop().value_or(settings::kStayOnTop.fallback);
}

std::optional<bool> Settings::storedStayOnTop() {
    return storedBool(settings::kStayOnTop);
}

void Settings::setStayOnTop(bool stayOnTop) {
    storeBool(settings::kStayOnTop, stayOnTop);
}

// Unlike stayOnTop, this leaves the choice of a default to the caller.
std::optional<bool> Settings::extendedSelection() {
    return storedBool(settings::kExtendedSel);
}

void Settings::setExtendedSelection(bool extended) {
    storeBool(settings::kExtendedSel, extended);
}

// `base` is the starting value handed to the read; it is not returned when the read fails.
std::optional<StoredFont> Settings::captionFont(const StoredFont& base) {
    StoredFont font = base;
    if (!SysDocs::ReadSettingFont(sectionOf(settings::kCaptionFont), keyOf(settings::kCaptionFont),
                                  font))
        return std::nullopt;
    return font;
}

void Settings::setCaptionFont(const StoredFont& font) {
    SysDocs::WriteSettingFont(sectionOf(settings::kCaptionFont), keyOf(settings::kCaptionFont),
                              font);
}

PageLayout Settings::pageLayout(const SettingsSnapshot& file) {
    PageLayout layout;
    for (const LayoutKey& entry : kLayoutKeys) {
        // Copied on success alone, so a missing key keeps PageLayout's own default. A file with
        // just the top distance, say 20, changes top and leaves the other five.
        int found = 0;
        if (file.readInt(sectionOf(*entry.entry), keyOf(*entry.entry), found))
            layout.*entry.distance = found;
    }
    return layout;
}

StoredFont Settings::captionFont(const SettingsSnapshot& file) {
    StoredFont font;
    // The outcome is not passed on: the caller gets a StoredFont either way and cannot tell from
    // it whether the file had one.
    file.readFont(sectionOf(settings::kCaptionFont), keyOf(settings::kCaptionFont), font);
    return font;
}

QString Settings::pageLayoutSection() {
    return sectionOf(*kLayoutKeys[0].entry);
}

std::array<std::pair<QString, int>, 6> Settings::pageLayoutEntries(const PageLayout& layout) {
    std::array<std::pair<QString, int>, 6> entries;
    for (std::size_t i = 0; i < kLayoutKeys.size(); ++i)
        entries[i] = {keyOf(*kLayoutKeys[i].entry), layout.*kLayoutKeys[i].distance};
    return entries;
}

} // namespace mrl
