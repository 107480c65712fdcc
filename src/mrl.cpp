// Program entry: the application, the font substitutes, and the viewer window.
#include <QApplication>
#include <QFont>

#include "forms/ProgramIcon.h"
#include "ui/Messages.h"
#include "viewer/main.h"

namespace {
// The program asks for the classic Windows faces; these metric-compatible or similar faces
// with Cyrillic letters are installed with the program.
void registerFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comfortaa"));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mrl"));
    QApplication::setApplicationDisplayName(mrl::ui::kApplicationTitle);
    QApplication::setWindowIcon(mrl::forms::albumIcon());
    registerFontSubstitutes();

    TfrmMRL frmMRL;
    if (!frmMRL.quitRequested())
        frmMRL.show();
    return QApplication::exec();
}
