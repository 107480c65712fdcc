/*
 * Hands a mailto URL to the desktop's handler and drops openUrl's result.
 */
#include "platform/MailOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace mrl {

void openMailTo(const QString& address) {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}

} // namespace mrl
