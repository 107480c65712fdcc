// The viewer window's controls, built in code, and the wiring of the timers and the page picture
// to their handlers (the commands' own table is in main_toolbar.cpp).
#include "viewer/main.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/PortableRuntime.h"
#include "platform/StartupTrace.h"
#include "services/page/PageComposer.h"
#include "services/page/PageInputCache.h"
#include "services/page/PagePrefetcher.h"
#include "ui/HandlerGuard.h"
#include "viewer/SlideInterval.h"
#include "viewer/WallpaperMenu.h"
#include "ui/Messages.h"

namespace {
// The neighbours are prepared as soon as the page shown has been painted: a person who keeps
// turning gets each page from the prepared ones.
constexpr int kPrefetchDelayMs = 0;
} // namespace

// The composer and the prefetcher share one input cache. The header declares pageInputs_ before
// both, so it is already made when they are given it. The body then builds the controls before
// connectHandlers, which connects the timers and the picture by pointer, and runs FormCreate last,
// when all of them exist.
TfrmMRL::TfrmMRL(QWidget* parent)
    : QWidget(parent), pageInputs_(std::make_shared<mrl::PageInputCache>()),
      composer_(std::make_unique<mrl::PageComposer>(pageInputs_)),
      prefetcher_(std::make_unique<mrl::PagePrefetcher>(pageInputs_)) {
    setObjectName(QStringLiteral("frmMRL"));
    setWindowTitle(mrl::ui::kApplicationTitle);
    createControls();
    createToolBar();
    createHiddenMenu();
    connectCommands();
    createPopupMenu();
    connectHandlers();
    newAlbumStart_ = mrl::startedAsNewAlbum();
    mrl::markStartup("viewer controls");
    mrl::ui::runHandler(this, [this] { FormCreate(); });
}

// Defined here because the header only forward-declares the composer and prefetcher classes, and
// unique_ptr needs the complete types to delete them.
TfrmMRL::~TfrmMRL() = default;

void TfrmMRL::createControls() {
    setAutoFillBackground(true);
    setPalette(QPalette(palette().color(QPalette::Button)));
    QFont windowFont(QStringLiteral("Comic Sans MS"));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    imgPic = new PagePicture(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    // With its size hint ignored, the picture can shrink or grow to whatever height the tool bar
    // leaves.
    imgPic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    tbrTools = new QToolBar(this);
    tbrTools->setObjectName(QStringLiteral("tbrTools"));
    tbrTools->setIconSize(QSize(16, 16));
    tbrTools->setMovable(false);
    tbrTools->setFloatable(false);
    tbrTools->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgPic, 1);
    layout->addWidget(tbrTools, 0);

    tmrSlide = new QTimer(this);
    tmrSlide->setObjectName(QStringLiteral("tmrSlide"));
    tmrSlide->setInterval(mrl::slideShowIntervalMs());

    prefetchDelay_ = new QTimer(this);
    prefetchDelay_->setSingleShot(true);
    // A zero interval still waits for the event loop: the timeout comes on a later turn, not
    // inside the call that starts the timer.
    prefetchDelay_->setInterval(kPrefetchDelayMs);
}

void TfrmMRL::createPopupMenu() {
    pmnWork = createWallpaperMenu(this, [this](mrl::WallpaperMode mode) { pnnnCenterClick(mode); });
}

void TfrmMRL::connectHandlers() {
    using mrl::ui::guarded;
    connect(tmrSlide, &QTimer::timeout, this, guarded(this, [this] { tmrSlideTimer(); }));
    connect(prefetchDelay_, &QTimer::timeout, this,
            guarded(this, [this] { preparePagesAround(); }));
    // The picture emits this from inside its paint event, and only for the first paint after a
    // page is set; plain repaints do not get here. Preparing starts at once, while making the
    // other windows is queued until the paint event has returned.
    connect(imgPic, &PagePicture::pagePainted, this, guarded(this, [this] {
                if (prepareAfterPaint_)
                    preparePagesAround();
                // After this paint has reached the screen, not inside it.
                if (makeOtherWindows_)
                    QMetaObject::invokeMethod(
                        this, [this] { makeOtherWindows(); }, Qt::QueuedConnection);
            }));
    connect(imgPic, &PagePicture::doubleClicked, this, guarded(this, [this] { imgPicDblClick(); }));
    connect(imgPic, &PagePicture::mouseReleased, this,
            [this](Qt::MouseButton button, QPoint position) {
                mrl::ui::runHandler(this, [=, this] { imgPicMouseUp(button, position); });
            });
}

void TfrmMRL::makeOtherWindows() {
    // The member is emptied before the call, so the maker runs once even if two paints have queued
    // this, a command has already asked for the windows, or the maker itself leads back here. With
    // nothing set, this does nothing.
    if (const std::function<void()> make = std::exchange(makeOtherWindows_, {}))
        make();
}
