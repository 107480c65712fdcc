// The viewer's window-level commands.
#include "viewer/main.h"

#include "about/ProgramCredits.h"
#include "ui/CloseQuery.h"
#include "ui/Messages.h"

void TfrmMRL::tbnAboutClick() {
    // The command may come before the first page is painted, so the windows are made now if they
    // are still waiting; the pointer is checked only afterwards.
    makeOtherWindows();
    if (frmAbout_ != nullptr)
        mrl::about::showProgramCredits(*frmAbout_);
}

void TfrmMRL::tbnHelpClick() {
    mrl::ui::showPlainMessage(this, QStringLiteral("Справка пока на доработке!!!"));
}

void TfrmMRL::tbnMinimizeClick() {
    showMinimized();
}

void TfrmMRL::tbnCloseClick() {
    // Goes through closeEvent, so FormCloseQuery is asked here too.
    close();
}

void TfrmMRL::closeEvent(QCloseEvent* event) {
    // The thumbnail question never keeps the program running.
    mrl::ui::acceptCloseIf(
        event, this, [this] { return FormCloseQuery(); }, mrl::ui::WhenQueryFails::Close);
}
