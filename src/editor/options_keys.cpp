// The editor's keyboard: shortcuts of the list commands, the order of Tab, the pop-up hints of
// the tool buttons, and rows dragged to a new place.
#include "editor/options.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include "services/album/AlbumItems.h"
#include "ui/HandlerGuard.h"

namespace {

// The hint with the key that runs the command, as pop-up hints show it.
void setShortcut(QAction* action, const QKeySequence& key) {
    action->setShortcut(key);
    action->setToolTip(
        QStringLiteral("%1 (%2)").arg(action->statusTip(), key.toString(QKeySequence::NativeText)));
}

} // namespace

void TfrmOptions::addKeys() {
    setShortcut(tbnSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    setShortcut(tbnUp, QKeySequence(Qt::CTRL | Qt::Key_Up));
    setShortcut(tbnDown, QKeySequence(Qt::CTRL | Qt::Key_Down));
    // Delete removes a row only from the list: in the caption box it deletes a character.
    actDelKey = new QAction(lbxFiles);
    actDelKey->setShortcut(QKeySequence(Qt::Key_Delete));
    actDelKey->setShortcutContext(Qt::WidgetShortcut);
    lbxFiles->addAction(actDelKey);
    tbnDel->setToolTip(QStringLiteral("%1 (%2)").arg(
        tbnDel->statusTip(), QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText)));
    connect(actDelKey, &QAction::triggered, this,
            mrl::ui::guarded(this, [this] { tbnDelClick(); }));
    for (QToolButton* button : {sbnSetDT, sbnCameraDates})
        button->setToolTip(button->statusTip());
    // A row dropped at a new place is a change of the list, as a move command is.
    connect(items_, &mrl::AlbumItemModel::rowDragged, this,
            mrl::ui::guarded(this, [this] { MarkModified(); }));
}

void TfrmOptions::setTabOrder() {
    QList<QWidget*> chain;
    for (QAction* action : tbrTools->actions()) {
        if (QWidget* button = tbrTools->widgetForAction(action);
            button != nullptr && button->focusPolicy() != Qt::NoFocus)
            chain.append(button);
    }
    chain << lbxFiles << edtText << btnFont << dtpDate << dtpTime << sbnSetDT << sbnCameraDates
          << chxStayOnTop;
    for (qsizetype n = 1; n < chain.size(); ++n)
        QWidget::setTabOrder(chain[n - 1], chain[n]);
}
