// A caption font as the settings file stores it: the seven fields of the font line.
#pragma once

#include <cstdint>

#include <QString>

namespace mrl {

enum class FontPitch { Default, Variable, Fixed };

// Style bits of the stored font.
enum FontStyleBit : int {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleStrikeOut = 8
};

// Pixels per inch at which the stored height and size are two views of one quantity.
inline constexpr int kFontPixelsPerInch = 96;

// A colour whose top byte is 0xFF names a system colour by its low byte;
// any other value is a plain colour 0x00BBGGRR.
inline constexpr std::int32_t kWindowTextColor = static_cast<std::int32_t>(0xFF000008u);

struct StoredFont {
    int charset = 1;
    std::int32_t color = kWindowTextColor;
    int height = -11; // pixels, negative as stored
    QString name = QStringLiteral("MS Sans Serif");
    FontPitch pitch = FontPitch::Default;
    int size = 8;  // points
    int style = 0; // FontStyleBit set, 0..255 as read

    // Sets the size in points and the height that goes with it.
    void setSize(int points);
    // Sets the height in pixels and the size that goes with it.
    void setHeight(int pixels);

    bool operator==(const StoredFont&) const = default;
};

} // namespace mrl
