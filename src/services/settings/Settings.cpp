#include "services/settings/Settings.h"

#include "services/ini/SettingsSnapshot.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {
namespace {

const QString kOptions = QStringLiteral("Options");
const QString kStayOnTop = QStringLiteral("StayOnTop");
const QString kExtendedSel = QStringLiteral("ExtendedSel");
const QString kPic = QStringLiteral("Pic");
const QString kFont = QStringLiteral("Font");

// The layout distances in the order the file lists them, with where each goes.
struct LayoutKey {
    const char* key;
    int PageLayout::*distance;
};
constexpr std::array<LayoutKey, 6> kLayoutKeys = {{{"Top", &PageLayout::top},
                                                   {"Bot", &PageLayout::bottom},
                                                   {"Lef", &PageLayout::outer},
                                                   {"Cen", &PageLayout::inner},
                                                   {"Nak", &PageLayout::overhang},
                                                   {"Txt", &PageLayout::text}}};

std::optional<bool> storedBool(const QString& section, const QString& key) {
    bool value = false;
    if (!SysDocs::ReadSettingBool(section, key, value))
        return std::nullopt;
    return value;
}

} // namespace

bool Settings::stayOnTop() {
    return storedStayOnTop().value_or(false);
}

std::optional<bool> Settings::storedStayOnTop() {
    return storedBool(kOptions, kStayOnTop);
}

void Settings::setStayOnTop(bool stayOnTop) {
    SysDocs::WriteSettingBool(kOptions, kStayOnTop, stayOnTop);
}

std::optional<bool> Settings::extendedSelection() {
    return storedBool(kOptions, kExtendedSel);
}

void Settings::setExtendedSelection(bool extended) {
    SysDocs::WriteSettingBool(kOptions, kExtendedSel, extended);
}

std::optional<StoredFont> Settings::captionFont(const StoredFont& base) {
    StoredFont font = base;
    if (!SysDocs::ReadSettingFont(kPic, kFont, font))
        return std::nullopt;
    return font;
}

void Settings::setCaptionFont(const StoredFont& font) {
    SysDocs::WriteSettingFont(kPic, kFont, font);
}

PageLayout Settings::pageLayout(const SettingsSnapshot& settings) {
    PageLayout layout;
    for (const LayoutKey& entry : kLayoutKeys) {
        int found = 0;
        if (settings.readInt(kPic, QLatin1String(entry.key), found))
            layout.*entry.distance = found;
    }
    return layout;
}

StoredFont Settings::captionFont(const SettingsSnapshot& settings) {
    StoredFont font;
    settings.readFont(kPic, kFont, font);
    return font;
}

QString Settings::pageLayoutSection() {
    return kPic;
}

std::array<std::pair<QString, int>, 6> Settings::pageLayoutEntries(const PageLayout& layout) {
    std::array<std::pair<QString, int>, 6> entries;
    for (std::size_t i = 0; i < kLayoutKeys.size(); ++i)
        entries[i] = {QLatin1String(kLayoutKeys[i].key), layout.*kLayoutKeys[i].distance};
    return entries;
}

} // namespace mrl
