// Starts the user's mail program on a new message to an address, through the desktop
// (xdg-open behind QDesktopServices), never through a shell command line.
#pragma once

#include <QString>

namespace mrl {

// Opens "mailto:" + address. The result is not reported.
void openMailTo(const QString& address);

} // namespace mrl
