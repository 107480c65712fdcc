// The popup menu that offers a photo as the desktop wallpaper, shared by the page and the
// full-screen view: one item "На рабочий стол..." with the four modes as sub-items.
#pragma once

#include <functional>

#include "platform/Wallpaper.h"

class QMenu;
class QWidget;

// Each sub-item carries its mode's number as its data and runs `onMode` with the mode, inside
// the handler wrapper of `window`.
QMenu* createWallpaperMenu(QWidget* window,
                           const std::function<void(mrl::WallpaperMode mode)>& onMode);
