// Xfce keeps a picture and a style per monitor and workspace under /backdrop of the
// xfce4-desktop channel; every one of them gets the new picture.
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "platform/WallpaperDesktops.h"
#include "platform/WallpaperTools.h"

namespace mrl::wallpaper {
namespace {

const QString kChannel = QStringLiteral("xfce4-desktop");
const QString kImageKey = QStringLiteral("/last-image");
const QString kStyleKey = QStringLiteral("/image-style");

// xfdesktop's image-style numbers.
QString styleNumber(WallpaperMode mode) {
    switch (mode) {
    case WallpaperMode::Tiled:
        return QStringLiteral("2");
    case WallpaperMode::Stretched:
        return QStringLiteral("3");
    case WallpaperMode::Scaled:
        return QStringLiteral("4");
    case WallpaperMode::Centred:
        break;
    }
    return QStringLiteral("1");
}

// A channel that holds no properties yet is not an error.
QStringList channelProperties() {
    try {
        return runTool("xfconf-query", {"-c", kChannel, "-l"}).split(QLatin1Char('\n'));
    } catch (const AppError&) {
        if (!toolExists("xfconf-query"))
            throw;
        return {};
    }
}

// The picture properties xfdesktop has made; before it has made any, the first workspace of
// each monitor by the names xfdesktop gives them.
QStringList imageProperties() {
    QStringList found;
    for (const QString& property : channelProperties()) {
        if (property.startsWith(QLatin1String("/backdrop/")) && property.endsWith(kImageKey))
            found << property;
    }
    if (!found.isEmpty())
        return found;
    for (const QScreen* screen : QGuiApplication::screens())
        found << QStringLiteral("/backdrop/screen0/monitor%1/workspace0").arg(screen->name()) +
                     kImageKey;
    if (found.isEmpty())
        found << QStringLiteral("/backdrop/screen0/monitor0/workspace0") + kImageKey;
    return found;
}

QString readProperty(const QString& property) {
    try {
        return runTool("xfconf-query", {"-c", kChannel, "-p", property});
    } catch (const AppError&) {
        return QString(); // not there yet
    }
}

void writeProperty(const QString& property, const QString& type, const QString& value) {
    runTool("xfconf-query", {"-c", kChannel, "-p", property, "-n", "-t", type, "-s", value});
    if (readProperty(property) != value)
        throw wallpaperError(
            QStringLiteral("рабочий стол Xfce не сохранил настройку %1.").arg(property));
}

} // namespace

void applyXfce(const QString& picturePath, WallpaperMode mode) {
    const QString other = otherSpelling(picturePath);
    for (const QString& imageProperty : imageProperties()) {
        QString styleProperty = imageProperty;
        styleProperty.chop(kImageKey.size());
        styleProperty += kStyleKey;
        writeProperty(styleProperty, QStringLiteral("int"), styleNumber(mode));
        writeProperty(imageProperty, QStringLiteral("string"),
                      freshValue(readProperty(imageProperty), picturePath, other));
    }
}

} // namespace mrl::wallpaper
