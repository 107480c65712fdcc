// Tool-bar icons: the desktop theme's when it has the whole set, else our own drawings.
#include "forms/ToolbarIcons.h"

#include <array>

#include <QImage>
#include <QPainter>
#include <QPixmap>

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

QPixmap render(Glyph glyph, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    glyph(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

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
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(render(kGlyphs[static_cast<size_t>(index)], size));
    return icon;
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
