// Choosing the wallpaper setter of the running desktop.
#include "platform/Wallpaper.h"

#include <QStringList>

#include "platform/WallpaperDesktops.h"

namespace mrl {
namespace {

// Pairs a name with its desktop for both tables below. The names are compared with upper-cased
// text, so a lower-case entry would never match.
struct DesktopName {
    const char* name; // upper case
    DesktopKind kind;
};

// XDG_CURRENT_DESKTOP names. Budgie, Pantheon and Unity keep their wallpaper in GNOME's schema.
constexpr DesktopName kCurrentDesktopNames[] = {
    {"GNOME", DesktopKind::Gnome},
    {"GNOME-CLASSIC", DesktopKind::Gnome},
    {"GNOME-FLASHBACK", DesktopKind::Gnome},
    {"UNITY", DesktopKind::Gnome},
    {"BUDGIE", DesktopKind::Gnome},
    {"PANTHEON", DesktopKind::Gnome},
    {"KDE", DesktopKind::Kde},
    {"XFCE", DesktopKind::Xfce},
    {"MATE", DesktopKind::Mate},
    {"X-CINNAMON", DesktopKind::Cinnamon},
    {"CINNAMON", DesktopKind::Cinnamon},
};

// DESKTOP_SESSION values, matched as parts of the name ("plasmawayland", "ubuntu-xorg").
constexpr DesktopName kSessionNames[] = {
    {"CINNAMON", DesktopKind::Cinnamon}, {"MATE", DesktopKind::Mate},
    {"XFCE", DesktopKind::Xfce},         {"PLASMA", DesktopKind::Kde},
    {"KDE", DesktopKind::Kde},           {"GNOME", DesktopKind::Gnome},
    {"UBUNTU", DesktopKind::Gnome},      {"BUDGIE", DesktopKind::Gnome},
    {"PANTHEON", DesktopKind::Gnome},
};

} // namespace

// Tries whole names from the first argument, then parts of the second. The order of the list
// decides, not that of the table: "ubuntu:GNOME" skips the unlisted UBUNTU and gives Gnome.
DesktopKind desktopKind(const QString& currentDesktop, const QString& desktopSession) {
    const QStringList names = currentDesktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        for (const DesktopName& known : kCurrentDesktopNames) {
            if (name.trimmed() == QLatin1String(known.name))
                return known.kind;
        }
    }
    const QString session = desktopSession.toUpper();
    // Table order matters here, as a session can contain two names: "ubuntu-mate" holds both MATE
    // and UBUNTU, and gives Mate because that entry comes first.
    for (const DesktopName& known : kSessionNames) {
        if (session.contains(QLatin1String(known.name)))
            return known.kind;
    }
    // Also reached when both strings are empty.
    return DesktopKind::OtherX11;
}

// Reads the environment here, so that desktopKind depends on its arguments alone.
DesktopKind runningDesktop() {
    return desktopKind(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                       qEnvironmentVariable("DESKTOP_SESSION"));
}

void applyDesktopWallpaper(const QString& picturePath, WallpaperMode mode) {
    // Every kind has its own case and there is no default, so a compiler can warn when a new kind
    // is left out.
    switch (const DesktopKind desktop = runningDesktop()) {
    case DesktopKind::Gnome:
    case DesktopKind::Mate:
    case DesktopKind::Cinnamon:
        // Three desktops share this setter, so it is told which one is running.
        wallpaper::applyGsettings(desktop, picturePath, mode);
        break;
    case DesktopKind::Kde:
        wallpaper::applyKde(picturePath, mode);
        break;
    case DesktopKind::Xfce:
        wallpaper::applyXfce(picturePath, mode);
        break;
    case DesktopKind::OtherX11:
        wallpaper::applyX11Root(picturePath, mode);
        break;
    }
}

} // namespace mrl
