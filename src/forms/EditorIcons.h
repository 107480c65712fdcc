// Pictures of the editor's tool buttons and of its date button, drawn on a 16 x 16 grid.
#pragma once

#include <QIcon>

namespace mrl::forms {

// Indices of the editor's tool-bar table: 0 to the top, 1 up, 2 down, 3 to the bottom, 4 add,
// 5 delete, 6 save, 7 close. Out of range gives a null icon.
QIcon editorToolIcon(int index);
// The date button: a small calendar page.
QIcon dateButtonIcon();
// The camera-dates button: a small camera.
QIcon cameraDatesIcon();

} // namespace mrl::forms
