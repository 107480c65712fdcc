// The viewer window's controls: built in code from the tool-bar and menu tables, and the
// wiring of every control to its handler.
#include "viewer/main.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/ToolbarIcons.h"
#include "services/page/PageComposer.h"
#include "services/page/PageInputCache.h"
#include "services/page/PagePrefetcher.h"
#include "ui/HandlerGuard.h"
#include "viewer/SlideInterval.h"
#include "viewer/WallpaperMenu.h"
#include "ui/Messages.h"

namespace {
constexpr int kSeparatorWidth = 8;
// How long a page must stay on screen before its neighbours are prepared: key presses in a
// quick row leave the background alone.
// The neighbours are prepared as soon as the page shown has been painted: a person who keeps
// turning gets each page from the prepared ones.
constexpr int kPrefetchDelayMs = 0;
constexpr int kCtrl = 0x4000; // a short-cut value with Ctrl held
} // namespace

TfrmMRL::TfrmMRL(QWidget* parent)
    : QWidget(parent), pageInputs_(std::make_shared<mrl::PageInputCache>()),
      composer_(std::make_unique<mrl::PageComposer>(pageInputs_)),
      prefetcher_(std::make_unique<mrl::PagePrefetcher>(pageInputs_)) {
    setObjectName(QStringLiteral("frmMRL"));
    setWindowTitle(mrl::ui::kApplicationTitle);
    createControls();
    createToolBar();
    createHiddenMenu();
    createPopupMenu();
    connectHandlers();
    mrl::ui::runHandler(this, [this] { FormCreate(); });
}

TfrmMRL::~TfrmMRL() = default;

void TfrmMRL::createControls() {
    setAutoFillBackground(true);
    setPalette(QPalette(palette().color(QPalette::Button)));
    QFont windowFont(QStringLiteral("Comic Sans MS"));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    imgPic = new PagePicture(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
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
    prefetchDelay_->setInterval(kPrefetchDelayMs);
}

void TfrmMRL::addSeparator() {
    auto* line = new QFrame(tbrTools);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(kSeparatorWidth);
    tbrTools->addWidget(line);
}

QAction* TfrmMRL::addToolButton(int imageIndex, const QString& hint) {
    QAction* action = tbrTools->addAction(mrl::forms::toolbarIcon(imageIndex), QString());
    action->setToolTip(hint);
    if (QWidget* button = tbrTools->widgetForAction(action))
        button->setFocusPolicy(Qt::NoFocus); // Space must reach the slide-show short-cut
    return action;
}

void TfrmMRL::createToolBar() {
    addSeparator(); // Sep1
    tbnFirst = addToolButton(0, QStringLiteral("Первая страница (Home)"));
    tbnPrev = addToolButton(1, QStringLiteral("Предыдущая страница (Left)"));
    tbnNext = addToolButton(2, QStringLiteral("Следующая страница (Right)"));
    tbnLast = addToolButton(3, QStringLiteral("Последняя страница (End)"));
    addSeparator(); // Sep2
    tbnSlide = addToolButton(10, QStringLiteral("Слайдшоу (Space)"));
    tbnSlide->setCheckable(true);
    addSeparator(); // Sep3
    tbnFullLeft = addToolButton(4, QStringLiteral("Увеличить левое фото (Ctrl+Left)"));
    tbnFullRight = addToolButton(5, QStringLiteral("Увеличить правое фото (Ctrl+Right)"));
    addSeparator();
    Sep4 = tbrTools->actions().constLast();
    tbnOptions = addToolButton(6, QStringLiteral("Настройки"));
    addSeparator(); // Sep5
    tbnAbout = addToolButton(7, QStringLiteral("О программе..."));
    tbnHelp = addToolButton(11, QString());
    addSeparator(); // Sep6
    tbnMinimize = addToolButton(8, QStringLiteral("Свернуть..."));
    tbnClose = addToolButton(9, QStringLiteral("Выход (Esc)"));
    addSeparator(); // Sep7
    lblPicInfo = new QLabel(tbrTools);
    lblPicInfo->setObjectName(QStringLiteral("lblPicInfo"));
    lblPicInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tbrTools->addWidget(lblPicInfo);
    addSeparator(); // ToolButton1
    lblSizes = new QLabel(tbrTools);
    lblSizes->setObjectName(QStringLiteral("lblSizes"));
    lblSizes->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tbrTools->addWidget(lblSizes);
}

void TfrmMRL::createHiddenMenu() {
    // Never shown: its items carry the keyboard short-cuts, which act only while the item
    // is enabled.
    MainMenu1 = new QMenu(this);
    auto item = [this](const QString& caption, int shortcut) {
        QAction* action = MainMenu1->addAction(caption);
        const int key = shortcut & ~kCtrl;
        const QKeyCombination combination = (shortcut & kCtrl)
                                                ? QKeyCombination(Qt::ControlModifier, Qt::Key(key))
                                                : QKeyCombination(Qt::Key(key));
        action->setShortcut(QKeySequence(combination));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    mnnExit = item(QStringLiteral("Выход"), Qt::Key_Escape);
    mnnFirst = item(QStringLiteral("Первая"), Qt::Key_Home);
    mnnPrev = item(QStringLiteral("Предыдущая"), Qt::Key_Left);
    mnnNext = item(QStringLiteral("Следующая"), Qt::Key_Right);
    mnnLast = item(QStringLiteral("Последняя"), Qt::Key_End);
    MainMenu1->addSeparator(); // N1
    mnnSlide = item(QStringLiteral("Слайдшоу"), Qt::Key_Space);
    mnnLeft = item(QStringLiteral("Левый"), kCtrl | Qt::Key_Left);
    mnnRight = item(QStringLiteral("Правый"), kCtrl | Qt::Key_Right);
}

void TfrmMRL::createPopupMenu() {
    pmnWork = createWallpaperMenu(this, [this](int mode) { pnnnCenterClick(mode); });
}

void TfrmMRL::connectHandlers() {
    using mrl::ui::guarded;
    const auto on = [this](QAction* action, void (TfrmMRL::*handler)()) {
        connect(action, &QAction::triggered, this,
                guarded(this, [this, handler] { (this->*handler)(); }));
    };
    on(tbnFirst, &TfrmMRL::tbnFirstClick);
    on(mnnFirst, &TfrmMRL::tbnFirstClick);
    on(tbnPrev, &TfrmMRL::tbnPrevClick);
    on(mnnPrev, &TfrmMRL::tbnPrevClick);
    on(tbnNext, &TfrmMRL::tbnNextClick);
    on(mnnNext, &TfrmMRL::tbnNextClick);
    on(tbnLast, &TfrmMRL::tbnLastClick);
    on(mnnLast, &TfrmMRL::tbnLastClick);
    on(tbnSlide, &TfrmMRL::tbnSlideClick);
    on(mnnSlide, &TfrmMRL::mnnSlideClick);
    on(tbnFullLeft, &TfrmMRL::tbnFullLeftClick);
    on(mnnLeft, &TfrmMRL::tbnFullLeftClick);
    on(tbnFullRight, &TfrmMRL::tbnFullRightClick);
    on(mnnRight, &TfrmMRL::tbnFullRightClick);
    on(tbnOptions, &TfrmMRL::tbnOptionsClick);
    on(tbnAbout, &TfrmMRL::tbnAboutClick);
    on(tbnHelp, &TfrmMRL::tbnHelpClick);
    on(tbnMinimize, &TfrmMRL::tbnMinimizeClick);
    on(tbnClose, &TfrmMRL::tbnCloseClick);
    on(mnnExit, &TfrmMRL::tbnCloseClick);
    connect(tmrSlide, &QTimer::timeout, this, guarded(this, [this] { tmrSlideTimer(); }));
    connect(prefetchDelay_, &QTimer::timeout, this,
            guarded(this, [this] { preparePagesAround(); }));
    connect(imgPic, &PagePicture::doubleClicked, this, guarded(this, [this] { imgPicDblClick(); }));
    connect(imgPic, &PagePicture::mouseReleased, this,
            [this](Qt::MouseButton button, QPoint position) {
                mrl::ui::runHandler(this, [=, this] { imgPicMouseUp(button, position); });
            });
}
