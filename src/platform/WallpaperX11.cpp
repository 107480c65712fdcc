// Sessions without a desktop of their own: hsetroot paints the picture on the X11 root window,
// reading the file anew every time. (xwallpaper cannot read Windows bitmaps, and feh left an
// Xvfb root window unchanged.)
#include <QStringList>

#include "platform/WallpaperDesktops.h"
#include "platform/WallpaperTools.h"

namespace mrl::wallpaper {
namespace {

QString hsetrootOption(WallpaperMode mode) {
    switch (mode) {
    case WallpaperMode::Tiled:
        return QStringLiteral("-tile");
    case WallpaperMode::Stretched:
        return QStringLiteral("-fill");
    case WallpaperMode::Scaled:
        return QStringLiteral("-full");
    case WallpaperMode::Centred:
        break;
    }
    return QStringLiteral("-center");
}

} // namespace

void applyX11Root(const QString& picturePath, WallpaperMode mode) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        throw wallpaperError(QStringLiteral("рабочий стол этого сеанса не поддерживается."));
    runTool("hsetroot", {hsetrootOption(mode), picturePath});
}

} // namespace mrl::wallpaper
