// KDE Plasma: plasmashell runs a desktop script, given over D-Bus, that sets the picture and
// its fill mode on every desktop.
#include <QJsonArray>
#include <QJsonDocument>

#include "platform/WallpaperDesktops.h"
#include "platform/WallpaperTools.h"

namespace mrl::wallpaper {
namespace {

// Qt Quick Image.fillMode numbers, which Plasma's picture wallpaper uses.
int fillModeOf(WallpaperMode mode) {
    switch (mode) {
    case WallpaperMode::Tiled:
        return 3; // Tile
    case WallpaperMode::Stretched:
        return 0; // Stretch
    case WallpaperMode::Scaled:
        return 1; // PreserveAspectFit
    case WallpaperMode::Centred:
        break;
    }
    return 6; // Pad
}

QString scriptString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Each desktop gets the spelling of the picture it does not hold now, so it reloads.
QString desktopScript(const QString& picturePath, WallpaperMode mode) {
    return QStringLiteral(
               "var plain = %1, other = %2;\n"
               "desktops().forEach(function (d) {\n"
               "  d.wallpaperPlugin = 'org.kde.image';\n"
               "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
               "  d.writeConfig('FillMode', %3);\n"
               "  d.writeConfig('Image', d.readConfig('Image') == plain ? other : plain);\n"
               "});\n")
        .arg(scriptString(fileUri(picturePath)), scriptString(fileUri(otherSpelling(picturePath))))
        .arg(fillModeOf(mode));
}

} // namespace

void applyKde(const QString& picturePath, WallpaperMode mode) {
    runTool("dbus-send",
            {"--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
             "org.kde.PlasmaShell.evaluateScript", "string:" + desktopScript(picturePath, mode)});
}

} // namespace mrl::wallpaper
