// Hands a file or folder to the desktop's own programs (xdg-open behind QDesktopServices),
// never through a shell command line, so no name can change what is run.
#pragma once

#include <QString>

namespace mrl {

// Opens a text file in the user's text editor. The result is not reported.
void openInTextEditor(const QString& filePath);
// Opens a folder in the user's file manager. The result is not reported.
void openInFileManager(const QString& folderPath);

} // namespace mrl
