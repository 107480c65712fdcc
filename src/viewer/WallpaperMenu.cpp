/*
 * Builds the wallpaper popup from one table, so a mode's object name, caption and number stay
 * together in a single row. The window is the parent of the menu and the context of each
 * connection, so both go when it is destroyed.
 */
#include "viewer/WallpaperMenu.h"

#include <QAction>
#include <QMenu>

#include "ui/HandlerGuard.h"

namespace {
struct WallpaperItem {
    const char* name;
    const char* caption;
    mrl::WallpaperMode mode;
};
// Table order is menu order. The captions are UTF-8 and go through fromUtf8.
constexpr WallpaperItem kWallpaperItems[] = {
    {"pnnnProportional", "Пропорционально", mrl::WallpaperMode::Scaled},
    {"pnnnStretch", "Растянуть", mrl::WallpaperMode::Stretched},
    {"pnnnCenter", "По центру", mrl::WallpaperMode::Centred},
    {"pnnnTile", "Плиткой", mrl::WallpaperMode::Tiled},
};
} // namespace

QMenu* createWallpaperMenu(QWidget* window,
                           const std::function<void(mrl::WallpaperMode mode)>& onMode) {
    auto* pmnWork = new QMenu(window);
    pmnWork->setObjectName(QStringLiteral("pmnWork"));
    QMenu* pnnWall = pmnWork->addMenu(QStringLiteral("На рабочий стол..."));
    pnnWall->setObjectName(QStringLiteral("pnnWall"));
    for (const WallpaperItem& entry : kWallpaperItems) {
        QAction* action = pnnWall->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        action->setData(static_cast<int>(entry.mode));
        // The handler outlives this call, so it keeps its own copies of the mode and of `onMode`,
        // which is only a reference here.
        const mrl::WallpaperMode mode = entry.mode;
        QObject::connect(action, &QAction::triggered, window,
                         mrl::ui::guarded(window, [onMode, mode] { onMode(mode); }));
    }
    return pmnWork;
}
