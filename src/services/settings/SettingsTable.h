// Every setting of the settings file on one line: its section, key, type and the value it has
// while the file does not hold it. The typed getters and setters of Settings and the page
// layout's defaults take them from here.
#pragma once

namespace mrl::settings {

// A font line whose absence leaves the font it is read into as it was.
struct KeepFont {};

template <typename Value> struct Entry {
    const char* section;
    const char* key;
    Value fallback;
};

// clang-format off
inline constexpr Entry<bool>     kStayOnTop      {"Options", "StayOnTop",   false};
inline constexpr Entry<bool>     kExtendedSel    {"Options", "ExtendedSel", false};
inline constexpr Entry<KeepFont> kCaptionFont    {"Pic",     "Font",        {}};
inline constexpr Entry<int>      kLayoutTop      {"Pic",     "Top",         80};
inline constexpr Entry<int>      kLayoutBottom   {"Pic",     "Bot",         100};
inline constexpr Entry<int>      kLayoutOuter    {"Pic",     "Lef",         40};
inline constexpr Entry<int>      kLayoutInner    {"Pic",     "Cen",         40};
inline constexpr Entry<int>      kLayoutOverhang {"Pic",     "Nak",         10};
inline constexpr Entry<int>      kLayoutText     {"Pic",     "Txt",         80};
// clang-format on

} // namespace mrl::settings
