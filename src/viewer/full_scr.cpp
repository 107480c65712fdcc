#include "viewer/full_scr.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include "services/view/EnlargedPhoto.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/BusyCursor.h"
#include "ui/HandlerGuard.h"
#include "viewer/WallpaperMenu.h"
#include "ui/Messages.h"
#include "viewer/FullPicture.h"

TfrmFullScr::TfrmFullScr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFullScr"));
    setWindowTitle(mrl::ui::kApplicationTitle);
    createControls();
    createPopupMenu();
    connectHandlers();
    mrl::ui::runHandler(this, [this] { FormCreate(); });
}

void TfrmFullScr::createControls() {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    imgFull = new FullPicture(this);
    imgFull->setObjectName(QStringLiteral("imgFull"));
    imgFull->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgFull);
}

void TfrmFullScr::createPopupMenu() {
    pmnWork = createWallpaperMenu(this, [this](int mode) { pnnnCenterClick(mode); });
}

void TfrmFullScr::connectHandlers() {
    connect(imgFull, &FullPicture::doubleClicked, this,
            mrl::ui::guarded(this, [this] { imgFullDblClick(); }));
    connect(imgFull, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { pmnWork->popup(imgFull->mapToGlobal(position)); });
}

void TfrmFullScr::FormCreate() {
    setStayOnTop(mrl::Settings::stayOnTop());
    setWindowState(Qt::WindowFullScreen);
}

void TfrmFullScr::setStayOnTop(bool stayOnTop) {
    // A plain top-level window rather than a dialog: window managers give dialogs frames and
    // keep them off full screen.
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
}

void TfrmFullScr::showPhoto(const QString& path) {
    // The view fills the screen, so the photo is decoded no larger than its place there, in
    // device pixels (in full when there is no screen to measure).
    const QScreen* screen = this->screen();
    const QSize screenSize =
        screen != nullptr ? screen->geometry().size() * screen->devicePixelRatio() : QSize();
    imgFull->setPhoto(mrl::loadFullScreenPhoto(path, screenSize));
    shownPhotoPath_ = path;
    // Modal before it is shown, and shown full screen before the modal loop starts: a window
    // shown by the loop itself comes up in its normal state behind the full-screen viewer.
    setWindowModality(Qt::ApplicationModal);
    // A window that has never been shown has no size yet, and X servers do not map a window
    // of no size: it starts at the screen's size.
    if (screen != nullptr)
        setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();
    exec();
}

void TfrmFullScr::imgFullDblClick() {
    accept();
}

void TfrmFullScr::FormKeyUp(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        accept();
}

void TfrmFullScr::pnnnCenterClick(int wallpaperMode) {
    mrl::ui::BusyCursor busy;
    SysDocs::SetDesktopWallpaper(shownPhotoPath_, wallpaperMode);
}

void TfrmFullScr::done(int result) {
    imgFull->clear();
    QDialog::done(result);
}

void TfrmFullScr::keyPressEvent(QKeyEvent* event) {
    // The view closes when Enter or Esc is released, not pressed: the dialog's own handling
    // of those keys is not wanted.
    event->accept();
}

void TfrmFullScr::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    mrl::ui::runHandler(this, [this, key] { FormKeyUp(key); });
}
