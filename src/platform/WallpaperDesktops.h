// One wallpaper setter per desktop; applyDesktopWallpaper picks among them.
#pragma once

#include <QString>

#include "platform/Wallpaper.h"

namespace mrl::wallpaper {

// GNOME and its relatives, MATE and Cinnamon: their gsettings schemas.
void applyGsettings(DesktopKind desktop, const QString& picturePath, WallpaperMode mode);
// KDE Plasma: a script run by plasmashell over D-Bus.
void applyKde(const QString& picturePath, WallpaperMode mode);
// Xfce: the xfce4-desktop channel of xfconf.
void applyXfce(const QString& picturePath, WallpaperMode mode);
// Any other X11 session: the root window, painted by hsetroot.
void applyX11Root(const QString& picturePath, WallpaperMode mode);

} // namespace mrl::wallpaper
