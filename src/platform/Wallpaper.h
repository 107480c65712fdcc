// Showing a picture file as the desktop wallpaper through the running desktop's own settings.
#pragma once

#include <QString>

namespace mrl {

// How the desktop lays the picture out. The values are the tags of the wallpaper menu's items.
enum class WallpaperMode {
    Centred = 1,   // at its own size in the middle
    Tiled = 2,     // repeated from the top-left corner
    Stretched = 3, // over the whole screen, aspect ignored
    Scaled = 4,    // as large as fits, aspect kept, black bands
};

enum class DesktopKind { Gnome, Kde, Xfce, Mate, Cinnamon, OtherX11 };

// The desktop named by XDG_CURRENT_DESKTOP (a ":"-separated list, first known name wins) or,
// failing that, by DESKTOP_SESSION. Anything unknown is a plain X11 session.
DesktopKind desktopKind(const QString& currentDesktop, const QString& desktopSession);
DesktopKind runningDesktop();

// Points the running desktop at `picturePath` (an absolute path) with `mode`, and makes it
// load the file again even when it already showed that path. Throws AppError with a message
// for the user when the desktop cannot be set.
void applyDesktopWallpaper(const QString& picturePath, WallpaperMode mode);

} // namespace mrl
