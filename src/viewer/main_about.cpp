// The viewer's About command: the program's credits in the About box.
#include "viewer/main.h"

#include "about/About.h"
#include "about/BuildInfo.h"
#include "services/sysdocs/SysDocs.h"
#include "platform/ProgramFile.h"
#include "services/ini/StoredFont.h"

namespace {

constexpr int kCreditsPoints = 13;
constexpr int kScrollIntervalMs = 30;

// Each element is one entry of the list: neighbouring literals without a comma between them are
// joined by the compiler, so a long sentence split over two source lines stays a single entry. The
// contact lines are put together anew on every call.
QStringList moreCreditsLines() {
    return {
        QStringLiteral("Программа разработана для приятного просмотра фоток на компьютере."),
        QStringLiteral("Программа Автоматически создает авторан, поэтому с его помощью можно "
                       "создавать фотоальбомы на CD дисках."),
        QStringLiteral("--------------------------"),
        QStringLiteral("Программа является бесплатной."),
        QStringLiteral("Она постоянно обновляется, поэтому следите за этим."),
        QStringLiteral("При обнаружении ошибок, и в случае, если будут предложения по доведению "
                       "программы до ума просба сообщать по e-mail."),
        QStringLiteral("Я также не откажусь от кругленькой суммы. Я тоже есть хочу..."),
        QStringLiteral("E-mail: ") + mrl::about::contactEmail(),
        QStringLiteral("Телефон: ") + mrl::about::contactPhone(),
        QStringLiteral("Автоответчик: ") + mrl::about::answeringMachinePhone(),
    };
}

} // namespace

// Does nothing until setAboutWindow has given the window.
void TfrmMRL::tbnAboutClick() {
    if (frmAbout_ == nullptr)
        return;
    // The version is read from the program's own file at each click and appended to the name. The
    // null image and icon mean that no picture is supplied here, and the colour 0x80, 0x80, 0x80
    // is a middle grey (128 of 255 in each channel).
    frmAbout_->ShowAbout(QStringLiteral("О программе..."),
                         QStringLiteral("Marivell v.") +
                             SysDocs::GetFileVersionText(mrl::programFilePath()),
                         mrl::about::authorCredit(), QStringLiteral("Tovarine"), moreCreditsLines(),
                         QImage(), QIcon(), QStringLiteral("Comic Sans MS"), kCreditsPoints,
                         QColor(0x80, 0x80, 0x80), mrl::kStyleBold, kScrollIntervalMs);
}
