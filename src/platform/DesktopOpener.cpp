/*
 * Turns each path into a file URL, which keeps characters such as "#" in a name part of the path.
 */
#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace mrl {

void openInTextEditor(const QString& filePath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

void openInFileManager(const QString& folderPath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folderPath));
}

} // namespace mrl
