/*
 * Builds the frameless top-level window flags, adding stay-on-top only when asked.
 */
#include "viewer/WindowStyle.h"

Qt::WindowFlags fullScreenWindowFlags(bool stayOnTop) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}
