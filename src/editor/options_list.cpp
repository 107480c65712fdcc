// The editor list: loading it, selecting a row, captions, the modified marker, the move and
// delete commands, and the window events that drive them.
#include "editor/options.h"

#include <memory>
#include <optional>

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimeEdit>
#include <QToolButton>

#include "editor/FittedPicture.h"
#include "editor/WebBookUpdate.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumPaths.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/CloseQuery.h"
#include "ui/HandlerGuard.h"

namespace {
const QString kModifiedMarker = QStringLiteral("ИЗМ");
} // namespace

QStringList TfrmOptions::items() const {
    return items_->items();
}

int TfrmOptions::selectedRow() const {
    // What the list paints grey, not its current row: a mouse drag moves the current row only
    // after it has moved the selection.
    const QModelIndexList selected = lbxFiles->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.first().row() : -1;
}

void TfrmOptions::selectRow(int row) {
    highlightRow(row);
    if (row >= 0 && row < items_->rowCount())
        lbxFiles->scrollTo(items_->index(row));
}

void TfrmOptions::highlightRow(int row) {
    {
        const QScopedValueRollback inCode(selectingInCode_, true);
        if (row < 0 || row >= items_->rowCount())
            lbxFiles->selectionModel()->clear();
        else
            lbxFiles->selectionModel()->setCurrentIndex(items_->index(row),
                                                        QItemSelectionModel::ClearAndSelect);
    }
    followSelection();
}

void TfrmOptions::MarkModified() {
    modified_ = true;
    statusPanels[1]->setText(kModifiedMarker);
}
void TfrmOptions::ClearModified() {
    modified_ = false;
    statusPanels[1]->clear();
}
bool TfrmOptions::isModified() const {
    return modified_;
}

void TfrmOptions::FormActivate() {
    lbxFiles->hide();
    // The list shows again even when a setting below cannot be read.
    const std::unique_ptr<QListView, void (*)(QListView*)> showList(
        lbxFiles, [](QListView* l) { l->show(); });
    selectRow(-1);
    items_->setItems({});
    edtText->clear();
    imgPic->clear();
    ClearModified();
    if (!albumFolderIsThere())
        return;
    // Stamped before reading: a change made while the list is read is seen at the save.
    loadedListStamp_ = mrl::stampFile(mrl::AlbumPaths(SysDocs::AppDir()).listFile());
    listUnread_ = true; // until the load below has read it whole
    items_->setItems(mrl::loadAlbumItems(SysDocs::AppDir()));
    listUnread_ = false;
    if (const std::optional<mrl::StoredFont> font = mrl::Settings::captionFont(sampleFont_)) {
        sampleFont_ = *font;
        showSampleFont();
    }
    if (const std::optional<bool> stayOnTop = mrl::Settings::storedStayOnTop())
        chxStayOnTop->setChecked(*stayOnTop);
    selectRow(-1);
}

void TfrmOptions::lbxFilesClick() {
    if (selectingInCode_)
        return; // the program follows its own changes once they are complete
    // Ctrl+click or Ctrl+Space on the highlighted row would leave the caption box showing an
    // item it no longer writes into: the row stays highlighted instead.
    if (selectedRow() < 0 && editedItem_.isValid()) {
        selectRow(editedItem_.row());
        return;
    }
    followSelection();
}

void TfrmOptions::followSelection() {
    const int row = selectedRow();
    const QModelIndex highlighted = row >= 0 ? items_->index(row) : QModelIndex();
    if (!highlighted.isValid()) {
        // Also when the edited item itself was removed, which leaves editedItem_ invalid.
        editedItem_ = QPersistentModelIndex();
        imgPic->clear();
        edtText->clear();
        return;
    }
    if (editedItem_ == highlighted)
        return; // the same item, perhaps at a new place after a move: the fields stay
    editedItem_ = highlighted;
    // Keyboard moves start from the current row, so it goes where the highlight is.
    if (lbxFiles->currentIndex() != highlighted)
        lbxFiles->selectionModel()->setCurrentIndex(highlighted, QItemSelectionModel::NoUpdate);
    showEditedItem();
}

void TfrmOptions::showEditedItem() {
    const QString item = items_->items().at(editedItem_.row());
    const QString path = mrl::ItemPath(item);
    // The caption box writes into the edited item, so it takes this item's caption before
    // anything that can fail for this photo (its date, its picture).
    imgPic->clear();
    edtText->setText(mrl::ItemText(item));
    const QDateTime taken = SysDocs::GetFileDateTime(path);
    dtpDate->setDate(taken.date());
    dtpTime->setTime(taken.time());
    if (QFileInfo(path).isFile())
        imgPic->showPictureFile(path);
}

void TfrmOptions::edtTextChange() {
    if (!editedItem_.isValid())
        return;
    const int row = editedItem_.row();
    items_->setItem(row, mrl::MakeItem(mrl::ItemPath(items_->items().at(row)), edtText->text()));
}

void TfrmOptions::edtTextKeyPress() {
    MarkModified();
}

// What a key press gives the caption box as a character: printable text, Backspace, Enter,
// Esc and the Ctrl combinations; not Delete, Tab or the cursor keys, which are no characters.
bool TfrmOptions::reachesCaptionAsCharacter(const QKeyEvent& key) const {
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    if (key.modifiers() & Qt::AltModifier)
        return false;
    if (key.modifiers() & Qt::ControlModifier)
        return key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    return !key.text().isEmpty() && key.text() != QStringLiteral("\x7f");
}

bool TfrmOptions::applyMove(ListCommand command) {
    std::optional<int> newSelection;
    {
        const QScopedValueRollback inCode(selectingInCode_, true);
        newSelection = (items_->*command)(selectedRow());
    }
    if (!newSelection)
        return false;
    // A moved item keeps its fields; after a delete they show the item now highlighted, the
    // one the caption box writes into.
    selectRow(*newSelection);
    MarkModified();
    return true;
}

void TfrmOptions::tbnTopClick() {
    applyMove(&mrl::AlbumItemModel::moveToTop);
}
void TfrmOptions::tbnUpClick() {
    applyMove(&mrl::AlbumItemModel::moveUp);
}
void TfrmOptions::tbnDownClick() {
    applyMove(&mrl::AlbumItemModel::moveDown);
}
void TfrmOptions::tbnBottomClick() {
    applyMove(&mrl::AlbumItemModel::moveToBottom);
}
void TfrmOptions::tbnDelClick() {
    applyMove(&mrl::AlbumItemModel::remove);
}

bool TfrmOptions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == edtText && reachesCaptionAsCharacter(*static_cast<QKeyEvent*>(event)))
            mrl::ui::runHandler(this, [this] { edtTextKeyPress(); });
        break;
    case QEvent::MouseButtonRelease:
        if (watched == pnlFont)
            mrl::ui::runHandler(this, [this] { btnFontClick(); });
        break;
    case QEvent::Resize:
        if (watched == pnlText) {
            edtText->resize(pnlText->width(), edtText->height());
            glLabel3->resize(pnlText->width(), glLabel3->height());
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// Sees the events of the whole program: hints go to the editor's status panel, and of the
// editor's controls only the tool buttons show hint pop-ups.
class StatusHintFilter : public QObject {
public:
    explicit StatusHintFilter(TfrmOptions* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            editor_->ShowStatusHint(static_cast<QStatusTipEvent*>(event)->tip());
        } else if (event->type() == QEvent::ToolTip) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            return widget && widget->window() == editor_ &&
                   qobject_cast<const QToolButton*>(widget) == nullptr;
        }
        return false;
    }

private:
    TfrmOptions* editor_;
};

} // namespace

void TfrmOptions::installStatusHints() {
    qApp->installEventFilter(new StatusHintFilter(this));
}

void TfrmOptions::centreOnScreen() {
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!centred_) {
        centred_ = true;
        centreOnScreen();
    }
    // The load lets pending events run while it searches the photo folder; queued, it runs
    // inside the window's own event loop, so closing the window meanwhile ends that loop.
    QMetaObject::invokeMethod(
        this, [this] { mrl::ui::runHandler(this, [this] { FormActivate(); }); },
        Qt::QueuedConnection);
}

void TfrmOptions::closeEvent(QCloseEvent* event) {
    stopBackgroundWork();
    // A failed save keeps the editor open with its changes.
    mrl::ui::acceptCloseIf(
        event, this, [this] { return FormCloseQuery(); }, mrl::ui::WhenQueryFails::KeepOpen);
    // The web book of the saved list is completed first; the editor then closes by itself.
    if (event->isAccepted() && webBook->holdClose())
        event->ignore();
}

void TfrmOptions::keyPressEvent(QKeyEvent* event) {
    // Esc does not close the editor; closing goes through the close query.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmOptions::reject() {
    close();
}
