// Program entry: the application, the font substitutes, and the viewer window.
#include <QApplication>

#include "forms/ProgramIcon.h"
#include "services/FontSubstitutes.h"
#include "ui/Messages.h"
#include "viewer/main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mrl"));
    QApplication::setApplicationDisplayName(mrl::ui::kApplicationTitle);
    QApplication::setWindowIcon(mrl::forms::albumIcon());
    mrl::registerFontSubstitutes();

    // The windows, each made once, in this order; the viewer's start-up runs before the others
    // exist.
    TfrmMRL frmMRL;
    // (full-screen window)
    // (editor)
    // (About box)
    if (!frmMRL.quitRequested())
        frmMRL.show();
    return QApplication::exec();
}
