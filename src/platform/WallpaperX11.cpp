// Sessions without a desktop of their own: hsetroot paints the picture on the X11 root window,
// reading the file anew every time. (xwallpaper cannot read Windows bitmaps, and feh left an
// Xvfb root window unchanged.)
#include <QStringList>

#include "platform/WallpaperDesktops.h"
#include "platform/WallpaperTools.h"

namespace mrl::wallpaper {
namespace {

QString hsetrootOption(WallpaperStyle style) {
    switch (style) {
    case WallpaperStyle::Tiled:
        return QStringLiteral("-tile");
    case WallpaperStyle::Stretched:
        return QStringLiteral("-fill");
    case WallpaperStyle::Scaled:
        return QStringLiteral("-full");
    case WallpaperStyle::Centred:
        break;
    }
    return QStringLiteral("-center");
}

} // namespace

void applyX11Root(const QString& picturePath, WallpaperStyle style) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        throw wallpaperError(QStringLiteral("рабочий стол этого сеанса не поддерживается."));
    runTool("hsetroot", {hsetrootOption(style), picturePath});
}

} // namespace mrl::wallpaper
