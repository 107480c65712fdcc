// The viewer's window-level commands.
#include "viewer/main.h"

#include <QAction>
#include <QTimer>

#include "ui/Messages.h"

// The enlarged view, the wallpaper, the editor and the About box come with their windows.
void TfrmMRL::tbnFullLeftClick() {}
void TfrmMRL::tbnFullRightClick() {}
void TfrmMRL::pnnnCenterClick(int) {}
void TfrmMRL::tbnOptionsClick() {}
void TfrmMRL::tbnAboutClick() {}

void TfrmMRL::tbnHelpClick() {
    mrl::ui::showPlainMessage(this, QStringLiteral("Справка пока на доработке!!!"));
}

void TfrmMRL::tbnMinimizeClick() {
    showMinimized();
}

void TfrmMRL::tbnCloseClick() {
    close();
}
