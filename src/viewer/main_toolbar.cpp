// The viewer's commands in one table: each tool button with its picture, hint and handler, and
// the hidden menu's item that carries its keyboard short-cut. The tool bar, the hidden menu and
// their connections are all made from it.
#include "viewer/main.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolBar>

#include "forms/ToolbarIcons.h"
#include "ui/HandlerGuard.h"

namespace {

constexpr int kSeparatorWidth = 8;

using Control = QAction* TfrmMRL::*;
using Handler = void (TfrmMRL::*)();

// What stands on the tool bar before a button.
enum class Before { Nothing, Separator, Sep4 };

// The hidden menu's item for a command: never shown, it carries the short-cut, which acts only
// while the item is enabled.
struct ShortCut {
    int place = -1; // the item's place in the hidden menu; -1 for a command without one
    Control item = nullptr;
    const char* caption = nullptr;
    QKeyCombination keys;
    bool startsGroup = false;  // a separator stands before the item
    Handler handler = nullptr; // nullptr: the button's handler
};

struct Command {
    Before before;
    Control button;
    int icon; // the tool-bar picture's index
    const char* hint;
    Handler handler;
    ShortCut shortCut;
};

// In tool-bar order.
// clang-format off
const Command kCommands[] = {
    {Before::Separator, &TfrmMRL::tbnFirst, 0, "Первая страница (Home)", &TfrmMRL::tbnFirstClick,
        {1, &TfrmMRL::mnnFirst, "Первая", Qt::Key_Home}},
    {Before::Nothing, &TfrmMRL::tbnPrev, 1, "Предыдущая страница (Left)", &TfrmMRL::tbnPrevClick,
        {2, &TfrmMRL::mnnPrev, "Предыдущая", Qt::Key_Left}},
    {Before::Nothing, &TfrmMRL::tbnNext, 2, "Следующая страница (Right)", &TfrmMRL::tbnNextClick,
        {3, &TfrmMRL::mnnNext, "Следующая", Qt::Key_Right}},
    {Before::Nothing, &TfrmMRL::tbnLast, 3, "Последняя страница (End)", &TfrmMRL::tbnLastClick,
        {4, &TfrmMRL::mnnLast, "Последняя", Qt::Key_End}},
    // Space presses the button as a click does.
    {Before::Separator, &TfrmMRL::tbnSlide, 10, "Слайдшоу (Space)", &TfrmMRL::tbnSlideClick,
        {5, &TfrmMRL::mnnSlide, "Слайдшоу", Qt::Key_Space, true, &TfrmMRL::mnnSlideClick}},
    {Before::Separator, &TfrmMRL::tbnFullLeft, 4, "Увеличить левое фото (Ctrl+Left)",
        &TfrmMRL::tbnFullLeftClick,
        {6, &TfrmMRL::mnnLeft, "Левый", Qt::ControlModifier | Qt::Key_Left}},
    {Before::Nothing, &TfrmMRL::tbnFullRight, 5, "Увеличить правое фото (Ctrl+Right)",
        &TfrmMRL::tbnFullRightClick,
        {7, &TfrmMRL::mnnRight, "Правый", Qt::ControlModifier | Qt::Key_Right}},
    {Before::Sep4, &TfrmMRL::tbnOptions, 6, "Настройки", &TfrmMRL::tbnOptionsClick, {}},
    {Before::Separator, &TfrmMRL::tbnAbout, 7, "О программе...", &TfrmMRL::tbnAboutClick, {}},
    {Before::Nothing, &TfrmMRL::tbnHelp, 11, "", &TfrmMRL::tbnHelpClick, {}},
    {Before::Separator, &TfrmMRL::tbnMinimize, 8, "Свернуть...", &TfrmMRL::tbnMinimizeClick, {}},
    {Before::Nothing, &TfrmMRL::tbnClose, 9, "Выход (Esc)", &TfrmMRL::tbnCloseClick,
        {0, &TfrmMRL::mnnExit, "Выход", Qt::Key_Escape}},
};
// clang-format on

} // namespace

QAction* TfrmMRL::addSeparator() {
    auto* line = new QFrame(tbrTools);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(kSeparatorWidth);
    return tbrTools->addWidget(line);
}

QAction* TfrmMRL::addToolButton(int imageIndex, const QString& hint) {
    QAction* action = tbrTools->addAction(mrl::forms::toolbarIcon(imageIndex), QString());
    action->setToolTip(hint);
    if (QWidget* button = tbrTools->widgetForAction(action))
        button->setFocusPolicy(Qt::NoFocus); // Space must reach the slide-show short-cut
    return action;
}

QLabel* TfrmMRL::addStatusLabel(const QString& name) {
    auto* label = new QLabel(tbrTools);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tbrTools->addWidget(label);
    return label;
}

void TfrmMRL::createToolBar() {
    for (const Command& command : kCommands) {
        if (command.before != Before::Nothing) {
            QAction* separator = addSeparator();
            if (command.before == Before::Sep4)
                Sep4 = separator;
        }
        this->*command.button = addToolButton(command.icon, QString::fromUtf8(command.hint));
    }
    tbnSlide->setCheckable(true); // pressed while the slide show runs
    addSeparator();               // Sep7
    lblPicInfo = addStatusLabel(QStringLiteral("lblPicInfo"));
    addSeparator(); // ToolButton1
    lblSizes = addStatusLabel(QStringLiteral("lblSizes"));
}

void TfrmMRL::createHiddenMenu() {
    MainMenu1 = new QMenu(this);
    std::vector<const ShortCut*> items;
    for (const Command& command : kCommands) {
        if (command.shortCut.item != nullptr)
            items.push_back(&command.shortCut);
    }
    std::sort(items.begin(), items.end(),
              [](const ShortCut* a, const ShortCut* b) { return a->place < b->place; });
    for (const ShortCut* shortCut : items) {
        if (shortCut->startsGroup)
            MainMenu1->addSeparator(); // N1
        QAction* action = MainMenu1->addAction(QString::fromUtf8(shortCut->caption));
        action->setShortcut(QKeySequence(shortCut->keys));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        this->*shortCut->item = action;
    }
}

void TfrmMRL::connectCommands() {
    const auto on = [this](QAction* action, Handler handler) {
        connect(action, &QAction::triggered, this,
                mrl::ui::guarded(this, [this, handler] { (this->*handler)(); }));
    };
    for (const Command& command : kCommands) {
        on(this->*command.button, command.handler);
        if (const ShortCut& shortCut = command.shortCut; shortCut.item != nullptr)
            on(this->*shortCut.item, shortCut.handler ? shortCut.handler : command.handler);
    }
}
