// The window style the viewer and its full-screen view share.
#pragma once

#include <Qt>

// A plain frameless top-level window (not a dialog: window managers give dialogs frames and
// keep them off full screen), above all other windows when `stayOnTop`.
Qt::WindowFlags fullScreenWindowFlags(bool stayOnTop);
