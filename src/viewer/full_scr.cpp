#include "viewer/full_scr.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "services/settings/Settings.h"
#include "services/view/EnlargedPhoto.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/BusyCursor.h"
#include "ui/HandlerGuard.h"
#include "ui/Messages.h"
#include "viewer/FullPicture.h"
#include "viewer/WallpaperMenu.h"
#include "viewer/WindowStyle.h"

namespace {
// The pause after a photo is shown before its neighbours are decoded: a person stepping
// quickly through the album does not wait behind decodings of photos passed by.
constexpr int kPrepareDelayMs = 300;
} // namespace

TfrmFullScr::TfrmFullScr(QWidget* parent)
    : QDialog(parent), preparer_(std::make_unique<mrl::PhotoPreparer>()) {
    setObjectName(QStringLiteral("frmFullScr"));
    setWindowTitle(mrl::ui::kApplicationTitle);
    createControls();
    createPopupMenu();
    connectHandlers();
    mrl::ui::runHandler(this, [this] { FormCreate(); });
}

TfrmFullScr::~TfrmFullScr() {
    // A zoom decoding that ends now has no window to go to.
    for (QFutureWatcherBase* watcher : findChildren<QFutureWatcherBase*>())
        watcher->disconnect(this);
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

    prepareDelay_ = new QTimer(this);
    prepareDelay_->setSingleShot(true);
    prepareDelay_->setInterval(kPrepareDelayMs);
}

void TfrmFullScr::createPopupMenu() {
    pmnWork = createWallpaperMenu(this, [this](mrl::WallpaperMode mode) { pnnnCenterClick(mode); });
}

void TfrmFullScr::connectHandlers() {
    connect(imgFull, &FullPicture::doubleClicked, this,
            mrl::ui::guarded(this, [this] { imgFullDblClick(); }));
    connect(imgFull, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        if (!shownPhotoPath_.isEmpty()) // nothing to offer where a photo failed
            pmnWork->popup(imgFull->mapToGlobal(position));
    });
    connect(prepareDelay_, &QTimer::timeout, this, [this] { prepareNeighbours(); });
    connect(imgFull, &FullPicture::sharperPictureWanted, this, [this] { decodeForZoom(); });
}

void TfrmFullScr::FormCreate() {
    setStayOnTop(mrl::Settings::stayOnTop());
    setWindowState(Qt::WindowFullScreen);
}

void TfrmFullScr::setStayOnTop(bool stayOnTop) {
    setWindowFlags(fullScreenWindowFlags(stayOnTop));
}

mrl::PhotoScreen TfrmFullScr::photoScreen() const {
    // The view fills the screen, so a photo is decoded no larger than its place there, in
    // device pixels (in full when there is no screen to measure).
    const QScreen* screen = this->screen();
    mrl::PhotoScreen where;
    if (screen != nullptr)
        where.devicePixels = screen->geometry().size() * screen->devicePixelRatio();
    where.view = imgFull->size();
    where.ratio = imgFull->devicePixelRatioF();
    return where;
}

void TfrmFullScr::showPhoto(const QString& path) {
    showAlbumPhoto({path}, 0);
}

int TfrmFullScr::showAlbumPhoto(const QStringList& photos, int index) {
    photos_ = photos;
    showAlbumPosition(index);
    // Modal before it is shown, and shown full screen before the modal loop starts: a window
    // shown by the loop itself comes up in its normal state behind the full-screen viewer.
    setWindowModality(Qt::ApplicationModal);
    // A window that has never been shown has no size yet, and X servers do not map a window
    // of no size: it starts at the screen's size.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();
    exec();
    return lastShown_;
}

void TfrmFullScr::showAlbumPosition(int index) {
    position_ = index;
    shownPhotoPath_.clear();
    imgFull->clear();
    // Restarted also when this photo fails: the person goes on from here.
    prepareDelay_->start();
    const QString path = photos_.value(index);
    const mrl::PhotoScreen screen = photoScreen();
    if (std::optional<mrl::PreparedPhoto> prepared = preparer_->take(path, screen)) {
        imgFull->setPhoto(std::move(prepared->picture), std::move(prepared->fitted));
    } else {
        mrl::ui::BusyCursor busy;
        imgFull->setPhoto(mrl::loadFullScreenPhoto(path, screen.devicePixels));
    }
    shownPhotoPath_ = path;
    lastShown_ = index;
}

void TfrmFullScr::step(mrl::PhotoStep direction) {
    if (const std::optional<int> next = mrl::photoAfterStep(photos_, position_, direction))
        showAlbumPosition(*next);
}

void TfrmFullScr::prepareNeighbours() {
    if (!isVisible())
        return;
    QStringList neighbours;
    for (const mrl::PhotoStep direction : {mrl::PhotoStep::Next, mrl::PhotoStep::Previous})
        if (const std::optional<int> at = mrl::photoAfterStep(photos_, position_, direction))
            neighbours << photos_.value(*at);
    preparer_->prepare(neighbours, photoScreen());
}

bool TfrmFullScr::photosPrepared() const {
    return !prepareDelay_->isActive() && preparer_->idle();
}

void TfrmFullScr::decodeForZoom() {
    if (shownPhotoPath_.isEmpty() || zoomDecodingPath_ == shownPhotoPath_)
        return;
    const QString path = shownPhotoPath_;
    zoomDecodingPath_ = path;
    auto* watcher = new QFutureWatcher<mrl::Decoded<mrl::ZoomPicture>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        // Once the watcher is gone, only the picture control keeps the decoding, and only
        // while it shows that photo.
        watcher->deleteLater();
        mrl::Decoded<mrl::ZoomPicture> sharper = watcher->result();
        if (zoomDecodingPath_ != path)
            return; // the view moved on or closed meanwhile
        zoomDecodingPath_.clear();
        if (sharper && path == shownPhotoPath_)
            imgFull->setZoomPicture(std::move(*sharper));
    });
    watcher->setFuture(
        preparer_->decodeForZoom(path, imgFull->photoFullSize(), imgFull->photo().width()));
}

void TfrmFullScr::imgFullDblClick() {
    accept();
}

void TfrmFullScr::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Keys with Ctrl, Alt or Meta belong to the viewer (Ctrl+Right enlarges a photo there).
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        return step(mrl::PhotoStep::Next);
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        return step(mrl::PhotoStep::Previous);
    case Qt::Key_Home:
        return step(mrl::PhotoStep::First);
    case Qt::Key_End:
        return step(mrl::PhotoStep::Last);
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return imgFull->zoomIn();
    case Qt::Key_Minus:
        return imgFull->zoomOut();
    case Qt::Key_1:
        return imgFull->zoomToActualSize();
    case Qt::Key_0:
        return imgFull->zoomToFit();
    default:
        return;
    }
}

void TfrmFullScr::FormKeyUp(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        accept();
}

void TfrmFullScr::pnnnCenterClick(mrl::WallpaperMode wallpaperMode) {
    mrl::ui::BusyCursor busy;
    SysDocs::SetDesktopWallpaper(shownPhotoPath_, wallpaperMode);
}

void TfrmFullScr::done(int result) {
    prepareDelay_->stop();
    preparer_->clear();
    zoomDecodingPath_.clear(); // a zoom decoding still under way is dropped when it ends
    imgFull->clear();
    QDialog::done(result);
}

void TfrmFullScr::keyPressEvent(QKeyEvent* event) {
    // The view closes when Enter or Esc is released, not pressed: the dialog's own handling
    // of those keys is not wanted. Moving and zooming act on the press, and repeat while the
    // key is held.
    event->accept();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    mrl::ui::runHandler(this, [this, key, modifiers] { FormKeyDown(key, modifiers); });
}

void TfrmFullScr::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    mrl::ui::runHandler(this, [this, key] { FormKeyUp(key); });
}
