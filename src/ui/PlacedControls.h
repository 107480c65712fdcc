// Small helpers for windows laid out by hand at the positions the program gives.
#pragma once

#include <QFont>
#include <QString>

namespace mrl::ui {

// A face at a size in pixels: the window layouts are given in pixels.
inline QFont pixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Places a control at its given spot in a panel laid out by hand.
template <typename Control> Control* placed(Control* control, int x, int y, int w, int h) {
    control->setGeometry(x, y, w, h);
    return control;
}

} // namespace mrl::ui
