// Tool-bar icons: the desktop theme's when it has the whole set, else our own drawings.
#include "forms/ToolbarIcons.h"

#include <array>

#include <QPainter>

#include "forms/DrawnIcon.h"
#include "forms/ToolbarGlyphs.h"

namespace mrl::forms {
namespace {

using Glyph = void (*)(QPainter&);

const std::array<Glyph, kToolbarIconCount> kGlyphs = {
    glyphs::drawFirst,       glyphs::drawPrevious,     glyphs::drawNext,      glyphs::drawLast,
    glyphs::drawEnlargeLeft, glyphs::drawEnlargeRight, glyphs::drawEditor,    glyphs::drawAbout,
    glyphs::drawMinimise,    glyphs::drawExit,         glyphs::drawSlideShow, glyphs::drawHelp,
};

// Freedesktop names per index; an empty name means the theme has nothing that fits.
const std::array<const char*, kToolbarIconCount> kThemeNames = {
    "go-first",
    "go-previous",
    "go-next",
    "go-last",
    "",
    "",
    "preferences-system",
    "help-about",
    "window-minimize",
    "application-exit",
    "media-playback-start",
    "help-contents",
};

bool themeHasWholeSet() {
    for (const char* name : kThemeNames) {
        if (name[0] != '\0' && !QIcon::hasThemeIcon(QString::fromLatin1(name)))
            return false;
    }
    return true;
}

} // namespace

QIcon ownToolbarIcon(int index) {
    if (index < 0 || index >= kToolbarIconCount)
        return {};
    return drawnIcon(kGlyphs[static_cast<size_t>(index)], {16, 24, 32});
}

QIcon toolbarIcon(int index) {
    if (index < 0 || index >= kToolbarIconCount)
        return {};
    const char* name = kThemeNames[static_cast<size_t>(index)];
    if (name[0] != '\0' && themeHasWholeSet())
        return QIcon::fromTheme(QString::fromLatin1(name));
    return ownToolbarIcon(index);
}

} // namespace mrl::forms
