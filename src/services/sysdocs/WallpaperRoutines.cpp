// The desktop wallpaper routines of SysDocs: the bitmap goes to the user's backgrounds folder
// and the running desktop is told to show it.
#include <cstring>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"
#include "platform/Wallpaper.h"
#include "services/sysdocs/SysDocs.h"
#include "services/view/WallpaperBitmap.h"

namespace SysDocs {
namespace {

const QString kWallpaperFileName = QStringLiteral("mrlWall.bmp");

// The primary screen in device pixels, the size the desktop paints; empty without a screen.
QSize primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize();
    return (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
}

mrl::AppError cannotCreate(const QString& path, const QString& reason) {
    return mrl::AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// In one atomic replace: a desktop that watches the file sees the new picture in one step,
// never a half-written one.
void writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw cannotCreate(path, QStringLiteral("Не удалось создать папку."));
    if (const int error = mrl::replaceFileAt(path, bytes); error != 0)
        throw cannotCreate(path, QString::fromLocal8Bit(std::strerror(error)));
}

std::optional<QByteArray> contentsIfAny(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// After a desktop refused the new picture, the folder gets back what it held before.
void restore(const QString& path, const std::optional<QByteArray>& previous) {
    if (!previous) {
        QFile::remove(path);
        return;
    }
    try {
        writeWholeFile(path, *previous);
    } catch (const mrl::AppError&) {
        // The desktop's own error is the one the user needs to see.
    }
}

} // namespace

QString WindowsDir() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString folder = dataHome + QStringLiteral("/backgrounds");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool SetDesktopWallpaper(const QString& photoPath, mrl::WallpaperMode mode) {
    if (!QFileInfo(photoPath).isFile())
        return false;
    const QByteArray bitmap =
        mrl::encodeWallpaperBmp(mrl::buildWallpaperBitmap(photoPath, mode, primaryScreenSize()));
    const QString path = WindowsDir() + kWallpaperFileName;
    const std::optional<QByteArray> previous = contentsIfAny(path);
    writeWholeFile(path, bitmap);
    try {
        mrl::applyDesktopWallpaper(path, mode);
    } catch (const mrl::AppError&) {
        restore(path, previous);
        throw;
    }
    return true;
}

} // namespace SysDocs
