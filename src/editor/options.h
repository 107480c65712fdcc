// The album editor "Подготовка фотоальбома...": the album as a list of photos with captions,
// reordered, captioned, dated and saved as the album list beside the program.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QFont>
#include <QFuture>
#include <QPersistentModelIndex>
#include <QList>
#include <QStringList>

#include "platform/FileStamp.h"
#include "services/ini/StoredFont.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QIcon;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSplitter;
class QTimeEdit;
class QToolBar;
class QToolButton;
class QWidget;
class TfrmAddPic;
namespace mrl {
class AlbumItemModel;
class FittedPicture;
class WebBookUpdate;
class StatusProgress;
struct ImportOutcome;
struct AlbumFile;
} // namespace mrl

class TfrmOptions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOptions(QWidget* parent = nullptr);
    ~TfrmOptions() override;

    // The editor list: the album items in album order.
    mrl::AlbumItemModel* albumItems() const { return items_; }
    QStringList items() const;
    // The highlighted row, -1 for none. The preview, the caption box and the pickers always
    // show and edit this row's item.
    int selectedRow() const;
    // Highlights `row` (none when out of range) as the program's own choice; the fields follow.
    void selectRow(int row);

    // Whether the list has changes not yet saved; the second status panel shows the marker
    // "ИЗМ" while it has.
    void MarkModified();
    void ClearModified();
    bool isModified() const;
    const mrl::StoredFont& sampleFont() const { return sampleFont_; }

    // Asks for a font, preset with the given one; nothing when the user cancels. The system
    // font dialog unless replaced (tests answer it without a dialog).
    std::function<std::optional<QFont>(const QFont& preset)> chooseFont;
    // The add-pictures dialog that the add command opens; without one the command does nothing.
    void setAddPicturesDialog(TfrmAddPic* dialog) { frmAddPic_ = dialog; }
    // Asks for photo files and folders anywhere; empty when the user cancels. A file dialog
    // unless replaced (tests answer it without a dialog).
    std::function<QStringList()> choosePhotosToImport;
    // Asks for the folder to write the album to, or for a new album's folder; empty when the
    // user cancels. Folder dialogs unless replaced.
    std::function<QString()> chooseTargetFolder;
    std::function<QString()> chooseNewAlbumFolder;
    // Starts the program file of another album (the new one); the editor then closes the
    // program. Replaced by tests.
    std::function<void(const QString& programFile)> startAlbum;

    // Copies photos and folders from anywhere into the photo folder in the background and
    // lists them before `row` (at the end for -1) once copied.
    void importPhotos(const QStringList& paths, int row = -1);
    // Whether background work (an import) runs; waitForBackgroundWork blocks until it ends
    // and its result has been handled.
    bool isWorking() const;
    void waitForBackgroundWork();

    // Event handlers.
    void FormCreate();
    void FormActivate();
    bool FormCloseQuery();
    void lbxFilesClick();
    void edtTextChange();
    void edtTextKeyPress();
    void btnFontClick();
    void chxStayOnTopClick();
    void sbnSetDTClick();
    // Every photo of the list takes the date and time its camera recorded, after a question.
    void sbnCameraDatesClick();
    void tbnSaveClick();
    void tbnTopClick();
    void tbnUpClick();
    void tbnDownClick();
    void tbnBottomClick();
    void tbnAddClick();
    void tbnDelClick();
    void tbnCloseClick();
    void tbnImportClick();
    void tbnWriteClick();
    void tbnNewAlbumClick();
    // Shows a control's hint in the first status panel.
    void ShowStatusHint(const QString& hint);

    // Controls, named as the rest of the program and the tests refer to them.
    QToolBar* tbrTools = nullptr;
    QAction *tbnSave = nullptr, *tbnTop = nullptr, *tbnUp = nullptr, *tbnDown = nullptr;
    QAction *tbnBottom = nullptr, *tbnAdd = nullptr, *tbnDel = nullptr, *tbnClose = nullptr;
    // Delete in the list.
    QAction* actDelKey = nullptr;
    QAction *tbnImport = nullptr, *tbnWrite = nullptr, *tbnNewAlbum = nullptr;
    mrl::StatusProgress* pgsWork = nullptr;
    QWidget* pnlFiles = nullptr;
    QLabel* glLabel1 = nullptr;
    QListView* lbxFiles = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* pnlPic = nullptr;
    QLabel* glLabel2 = nullptr;
    QWidget* pnlBevel = nullptr;
    mrl::FittedPicture* imgPic = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* pnlText = nullptr;
    QLabel *glLabel3 = nullptr, *glLabel4 = nullptr, *glLabel5 = nullptr;
    QLineEdit* edtText = nullptr;
    QPushButton* btnFont = nullptr;
    QLabel* pnlFont = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTime = nullptr;
    QToolButton* sbnSetDT = nullptr;
    QToolButton* sbnCameraDates = nullptr;
    QCheckBox* chxStayOnTop = nullptr;
    QWidget* sbrStat = nullptr;
    QLabel* statusPanels[3] = {nullptr, nullptr, nullptr};
    // The album's web book, brought up to date after each save.
    mrl::WebBookUpdate* webBook = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void createToolBar();
    void createFilesPanel();
    void createPicturePanel();
    void createTextPanel();
    void createStatusBar();
    void layOut();
    void connectHandlers();
    QAction* addToolButton(int imageIndex, const QString& hint);
    QAction* addToolButton(const QIcon& icon, const QString& hint);
    // Keyboard shortcuts of the commands and the order Tab goes through the controls.
    void addKeys();
    void setTabOrder();
    QLabel* addTitleLabel(QWidget* parent, const QString& text);

    // Runs a move or delete on the selected item; false when it did nothing.
    using ListCommand = std::optional<int> (mrl::AlbumItemModel::*)(int);
    bool applyMove(ListCommand command);
    void showSampleFont();
    // The one place that decides which item the fields edit: the highlighted one. Runs after
    // every change of the selection or of the rows, whoever makes it.
    void followSelection();
    // selectRow without scrolling the list.
    void highlightRow(int row);
    // The select-row steps: caption, date and preview of the edited item.
    void showEditedItem();
    void removeVanishedRow(int row);
    bool reachesCaptionAsCharacter(const QKeyEvent& key) const;
    void addGiveAwayCommands();
    void importFinished(const mrl::ImportOutcome& outcome, int row);
    void addWriteCommands();
    // Copies `files` of this album to `target` in the background; `done` gets the outcome's
    // failure text (empty on success) and whether it was cancelled.
    void writeInBackground(const QString& what, const QList<mrl::AlbumFile>& files,
                           const QString& target,
                           const std::function<void(const QString& failure, bool cancelled)>& done);
    // Asks running background work to stop and waits until it has.
    void stopBackgroundWork();
    // Writes the album; false when the user chose to keep a list that changed on disk since
    // it was loaded. Throws AppError when the album cannot be written.
    bool saveAlbumList();
    // True when the album folder exists; otherwise says so and closes the editor.
    bool albumFolderIsThere();
    void centreOnScreen();
    void installStatusHints();

    mrl::AlbumItemModel* items_ = nullptr;
    mrl::StoredFont sampleFont_;
    bool centred_ = false;
    bool modified_ = false;
    // The album list file as it was when loaded or last saved: a save asks before it replaces
    // a list that changed, appeared or vanished since.
    mrl::FileStamp loadedListStamp_;
    // Set while the list has not been read whole since the editor opened: a save would then
    // replace the list with a cut or empty one, so it is refused.
    bool listUnread_ = false;
    TfrmAddPic* frmAddPic_ = nullptr;
    // The item the preview, the caption box and the pickers show and write into; it follows
    // the item through moves and becomes invalid when the item is removed.
    QPersistentModelIndex editedItem_;
    // Set while the program itself changes the selection or the rows: a selection emptied then
    // is meant, not a Ctrl+click to undo.
    bool selectingInCode_ = false;
    // The editor's background work (an import or a writing), one job at a time.
    QFuture<void> work_;
    std::shared_ptr<std::atomic_bool> cancelWork_;
    bool working_ = false;
};
