// The program's own icon.
#pragma once

#include <QIcon>

namespace mrl::forms {

// The window and task-bar icon: the desktop theme's picture icon ("image-x-generic", else
// "camera-photo") when the theme has one, otherwise albumIcon().
QIcon programIcon();

// Our own drawing of a photo album, 16 to 256 pixels; simpler at the small sizes so that it
// stays readable.
QIcon albumIcon();

} // namespace mrl::forms
