// The viewer's window-level commands and the enabled state of the page commands.
#include "viewer/main.h"

#include <QAction>
#include <QTimer>

#include "ui/Messages.h"

int TfrmMRL::lastPagePosition() const {
    const int count = static_cast<int>(photoPaths_.size());
    return count % 2 == 0 ? count - 2 : count - 1;
}

void TfrmMRL::SetNavigationEnabled(bool enabled) {
    for (QAction* control : {tbnFirst, tbnPrev, tbnNext, tbnLast, mnnFirst, mnnPrev, mnnNext,
                             mnnLast})
        control->setEnabled(enabled);
}

void TfrmMRL::UpdateNavigation() {
    SetNavigationEnabled(true);
    if (CurrentPage == 0)
        for (QAction* control : {tbnFirst, tbnPrev, mnnFirst, mnnPrev})
            control->setEnabled(false);
    if (CurrentPage == lastPagePosition())
        for (QAction* control : {tbnNext, tbnLast, mnnNext, mnnLast})
            control->setEnabled(false);
}

// Page turning and the slide show come with page composition.
void TfrmMRL::tbnFirstClick() {}
void TfrmMRL::tbnPrevClick() {}
void TfrmMRL::tbnNextClick() {}
void TfrmMRL::tbnLastClick() {}
void TfrmMRL::tbnSlideClick() {}
void TfrmMRL::mnnSlideClick() {}
void TfrmMRL::tmrSlideTimer() {}

// The enlarged view, the wallpaper, the editor and the About box come with their windows.
void TfrmMRL::tbnFullLeftClick() {}
void TfrmMRL::tbnFullRightClick() {}
void TfrmMRL::pnnnCenterClick(int) {}
void TfrmMRL::tbnOptionsClick() {}
void TfrmMRL::tbnAboutClick() {}

void TfrmMRL::tbnHelpClick() {
    mrl::ui::showPlainMessage(this, QStringLiteral("Справка пока на доработке!!!"));
}

void TfrmMRL::tbnMinimizeClick() { showMinimized(); }

void TfrmMRL::tbnCloseClick() { close(); }
