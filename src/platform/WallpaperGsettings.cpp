// GNOME, MATE and Cinnamon keep the wallpaper in gsettings. gsettings without a session bus
// exits with success and keeps nothing, so every value is read back.
#include <QStringList>

#include "platform/WallpaperDesktops.h"
#include "platform/WallpaperTools.h"

namespace mrl::wallpaper {
namespace {

struct GsettingsSchema {
    QString schema;
    QString pictureKey;
    QString darkPictureKey; // empty when the schema has no picture for the dark style
    bool takesUri;          // MATE stores a path, the others a file URI
};

GsettingsSchema schemaOf(DesktopKind desktop) {
    switch (desktop) {
    case DesktopKind::Mate:
        return {"org.mate.background", "picture-filename", QString(), false};
    case DesktopKind::Cinnamon:
        return {"org.cinnamon.desktop.background", "picture-uri", QString(), true};
    default:
        return {"org.gnome.desktop.background", "picture-uri", "picture-uri-dark", true};
    }
}

// The "picture-options" names shared by the three schemas.
QString optionOf(WallpaperMode mode) {
    switch (mode) {
    case WallpaperMode::Tiled:
        return QStringLiteral("wallpaper");
    case WallpaperMode::Stretched:
        return QStringLiteral("stretched");
    case WallpaperMode::Scaled:
        return QStringLiteral("scaled");
    case WallpaperMode::Centred:
        break;
    }
    return QStringLiteral("centered");
}

// A string in GVariant text form, as gsettings parses it.
QString quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The string gsettings prints in GVariant text form ('x', or "x" when x holds a quote).
QString unquoted(const QString& printed) {
    if (printed.size() < 2)
        return printed;
    QString text;
    for (qsizetype i = 1; i < printed.size() - 1; ++i) {
        if (printed[i] == QLatin1Char('\\') && i + 1 < printed.size() - 1)
            ++i;
        text += printed[i];
    }
    return text;
}

QString readKey(const QString& schema, const QString& key) {
    return unquoted(runTool("gsettings", {"get", schema, key}));
}

void writeKey(const QString& schema, const QString& key, const QString& value) {
    runTool("gsettings", {"set", schema, key, quoted(value)});
    if (readKey(schema, key) != value)
        throw wallpaperError(QStringLiteral("рабочий стол не сохранил настройку %1 %2 "
                                            "(нет связи с сеансом рабочего стола).")
                                 .arg(schema, key));
}

bool hasKey(const QString& schema, const QString& key) {
    return runTool("gsettings", {"list-keys", schema}).split(QLatin1Char('\n')).contains(key);
}

} // namespace

void applyGsettings(DesktopKind desktop, const QString& picturePath, WallpaperMode mode) {
    const GsettingsSchema s = schemaOf(desktop);
    const auto spell = [&](const QString& path) { return s.takesUri ? fileUri(path) : path; };
    const QString value = freshValue(readKey(s.schema, s.pictureKey), spell(picturePath),
                                     spell(otherSpelling(picturePath)));
    // The layout first, so that the change of picture is drawn with it at once.
    writeKey(s.schema, QStringLiteral("picture-options"), optionOf(mode));
    writeKey(s.schema, s.pictureKey, value);
    if (!s.darkPictureKey.isEmpty() && hasKey(s.schema, s.darkPictureKey))
        writeKey(s.schema, s.darkPictureKey, value);
}

} // namespace mrl::wallpaper
