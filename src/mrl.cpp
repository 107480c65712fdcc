// Program entry: the application, the font substitutes and the program's windows.
#include <memory>

#include <QApplication>

#include "about/About.h"
#include "editor/add_pic.h"
#include "editor/options.h"
#include "forms/ProgramIcon.h"
#include "services/page/FontSubstitutes.h"
#include "platform/ExitDeadline.h"
#include "platform/PortableRuntime.h"
#include "platform/StartupTrace.h"
#include "services/album/AlbumFonts.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/DisplayCheck.h"
#include "ui/QtTranslations.h"
#include "viewer/full_scr.h"
#include "viewer/main.h"

namespace {
// How long the windows may take to end once they are closed: a page or a photo being read in
// the background finishes well within it from any working medium.
constexpr std::chrono::milliseconds kEndingBound{3000};

// The windows the viewer opens: the full-screen photo, the editor and its photo dialog, and the
// About box, each given to the window that opens it.
struct OtherWindows {
    explicit OtherWindows(TfrmMRL& viewer) {
        viewer.setFullScreenWindow(&fullScreen);
        viewer.setEditorWindow(&editor);
        editor.setAddPicturesDialog(&addPictures);
        viewer.setAboutWindow(&about);
    }
    TfrmFullScr fullScreen;
    TfrmOptions editor;
    TfrmAddPic addPictures;
    TfrmAbout about;
};

} // namespace

int main(int argc, char** argv) {
    mrl::markStartup("main");
    mrl::prepareRuntime();
    mrl::ui::guardDisplayConnection();
    QApplication app(argc, argv);
    mrl::ui::endDisplayGuard();
    mrl::markStartup("application");
    mrl::finishRuntime();
    QApplication::setApplicationName(QStringLiteral("mrl"));
    QApplication::setWindowIcon(mrl::forms::albumIcon());
    mrl::registerFontSubstitutes();
    // The caption font the album carries draws its captions where this machine lacks it.
    mrl::registerAlbumFonts(SysDocs::AppDir());
    mrl::ui::installQtTranslations(app);
    mrl::markStartup("fonts and translations");

    // The windows, each made once, in this order; the viewer's start-up runs before the others
    // exist, and they are made once its first page is on screen.
    TfrmMRL frmMRL;
    mrl::markStartup("viewer window");
    std::unique_ptr<OtherWindows> otherWindows; // ends before the viewer, as it was made after
    frmMRL.setOtherWindowsMaker([&frmMRL, &otherWindows] {
        otherWindows = std::make_unique<OtherWindows>(frmMRL);
        mrl::markStartup("other windows");
    });
    // A start-up that ends the program has its quit request delivered already, inside the
    // folder search's event processing, where it was lost: the loop is not entered at all.
    if (frmMRL.quitRequested())
        return 0;
    frmMRL.show();
    if (frmMRL.editorRequested())
        QMetaObject::invokeMethod(
            &frmMRL, [&frmMRL] { frmMRL.openEditorOnStart(); }, Qt::QueuedConnection);
    const int exitCode = QApplication::exec();
    // The windows' background work is given up now; work stuck in a read of a failing medium
    // does not hold the process (their destructors wait for what is still running).
    mrl::endProcessWithin(kEndingBound, exitCode);
    return exitCode;
}
