// The viewer's window-level commands.
#include "viewer/main.h"

#include <QCloseEvent>

#include "ui/HandlerGuard.h"
#include "ui/Messages.h"

void TfrmMRL::tbnHelpClick() {
    mrl::ui::showPlainMessage(this, QStringLiteral("Справка пока на доработке!!!"));
}

void TfrmMRL::tbnMinimizeClick() {
    showMinimized();
}

void TfrmMRL::tbnCloseClick() {
    close();
}

void TfrmMRL::closeEvent(QCloseEvent* event) {
    bool mayClose = true;
    mrl::ui::runHandler(this, [this, &mayClose] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}
