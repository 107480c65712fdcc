// The program's own credits in the About box: the texts, the font and the pace they scroll at.
#include "about/ProgramCredits.h"

#include "about/About.h"
#include "about/BuildInfo.h"
#include "platform/ProgramFile.h"
#include "services/ini/StoredFont.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl::about {
namespace {

// Being above 0, it replaces whatever size the box's credits font had before.
constexpr int kCreditsPoints = 13;
// The box moves the text one pixel per tick, so 30 ms gives about 33 pixels a second, and crossing
// the 247-pixel text area takes about 7.4 seconds.
constexpr int kScrollIntervalMs = 30;

// Lines may be of any length, as ShowAbout wraps them to the text area. The labels of the last
// three are fixed and stay whatever the contact functions return.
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
        QStringLiteral("E-mail: ") + contactEmail(),
        QStringLiteral("Телефон: ") + contactPhone(),
        QStringLiteral("Автоответчик: ") + answeringMachinePhone(),
    };
}

} // namespace

// The null QImage and QIcon leave the box's present logo and icon in place. The program name is
// never empty here, so the fallback to the file name is not used.
void showProgramCredits(TfrmAbout& about) {
    about.ShowAbout(QStringLiteral("О программе..."),
                    QStringLiteral("Marivell v.") +
                        SysDocs::GetFileVersionText(mrl::programFilePath()),
                    authorCredit(), QStringLiteral("Tovarine"), moreCreditsLines(), QImage(),
                    QIcon(), QStringLiteral("Comic Sans MS"), kCreditsPoints,
                    QColor(0x80, 0x80, 0x80), mrl::kStyleBold, kScrollIntervalMs);
}

} // namespace mrl::about
