#include "viewer/WallpaperMenu.h"

#include <QAction>
#include <QMenu>

#include "ui/HandlerGuard.h"

namespace {
struct WallpaperItem {
    const char* name;
    const char* caption;
    int tag; // 1 centred, 2 tiled, 3 stretched, 4 proportional
};
constexpr WallpaperItem kWallpaperItems[] = {
    {"pnnnProportional", "Пропорционально", 4},
    {"pnnnStretch", "Растянуть", 3},
    {"pnnnCenter", "По центру", 1},
    {"pnnnTile", "Плиткой", 2},
};
} // namespace

QMenu* createWallpaperMenu(QWidget* window, const std::function<void(int mode)>& onMode) {
    auto* pmnWork = new QMenu(window);
    pmnWork->setObjectName(QStringLiteral("pmnWork"));
    QMenu* pnnWall = pmnWork->addMenu(QStringLiteral("На рабочий стол..."));
    pnnWall->setObjectName(QStringLiteral("pnnWall"));
    for (const WallpaperItem& entry : kWallpaperItems) {
        QAction* action = pnnWall->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        action->setData(entry.tag);
        const int mode = entry.tag;
        QObject::connect(action, &QAction::triggered, window,
                         mrl::ui::guarded(window, [onMode, mode] { onMode(mode); }));
    }
    return pmnWork;
}
