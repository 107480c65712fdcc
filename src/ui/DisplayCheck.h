// A program started where there is no screen to show it on ends with a clear message and
// exit code kNoDisplayExitCode, instead of Qt's abort.
#pragma once

namespace mrl::ui {

inline constexpr int kNoDisplayExitCode = 2;

// Before the QApplication exists: ends the program at once when no display is named, and
// otherwise watches the platform's start for the failure to reach the display.
void guardDisplayConnection();

// Once the QApplication exists: the platform has started; Qt's messages go their usual way.
void endDisplayGuard();

} // namespace mrl::ui
