// The add-pictures dialog: filled from the photo folder at every opening.
#include "editor/add_pic.h"

#include <optional>

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSet>
#include <QStringListModel>

#include "editor/FittedPicture.h"
#include "editor/ThumbnailDelegate.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumPaths.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/PlacedControls.h"
#include "ui/HandlerGuard.h"

using mrl::ui::guarded;

namespace {

using mrl::ui::pixelFont;
using mrl::ui::placed;

// The controls stand at fixed pixel places inside this size: the right column ends at 472 + 225 =
// 697, the buttons at 304 + 25 = 329. A change here means moving them too.
constexpr int kClientWidth = 705;
constexpr int kClientHeight = 336;

// The photos of the photo folder that the album does not hold yet; "empty.bmp" is offered
// always, so that it can be added any number of times.
QStringList offeredPhotos(const QStringList& editorItems) {
    QStringList found;
    SysDocs::FindFiles(found, mrl::AlbumPaths(SysDocs::AppDir()).photoFolder(),
                       mrl::AlbumPaths::kPhotoMasks, true);
    // Both sides are compared in lower case, so a photo listed as IMG_1.JPG in the album and found
    // as img_1.jpg on the disk counts as held.
    QSet<QString> held;
    for (const QString& item : editorItems)
        held.insert(SysDocs::LowerCaseRu(mrl::ItemPath(item)));
    QStringList offered;
    for (const QString& path : found) {
        // Judged by the file name alone, so an empty.bmp in any folder the search reaches is
        // offered.
        const bool emptyPicture =
            SysDocs::LowerCaseRu(QFileInfo(path).fileName()) == QStringLiteral("empty.bmp");
        if (emptyPicture || !held.contains(SysDocs::LowerCaseRu(path)))
            offered.append(path);
    }
    return offered;
}

} // namespace

// The model is made before the body runs, since createControls() gives it to the list. The
// controls must exist before connectHandlers(), which also needs the selection model that
// setModel() creates.
TfrmAddPic::TfrmAddPic(QWidget* parent) : QDialog(parent), photos_(new QStringListModel(this)) {
    setWindowTitle(QStringLiteral("Добавление файлов..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(kClientWidth, kClientHeight);
    createControls();
    connectHandlers();
}

void TfrmAddPic::createControls() {
    lbxPhotos = placed(new QListView(this), 8, 16, 457, 281);
    lbxPhotos->setModel(photos_);
    lbxPhotos->setUniformItemSizes(true);
    lbxPhotos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The callback takes the row out of the offered list only; no file is touched.
    lbxPhotos->setItemDelegate(
        new mrl::ThumbnailDelegate(lbxPhotos, [this](int row) { photos_->removeRows(row, 1); }));
    pnlPhoto = placed(new QFrame(this), 472, 16, 225, 233);
    pnlPhoto->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imgPhoto = new mrl::FittedPicture(pnlPhoto);
    // Taken after the frame style is set, because the contents rectangle leaves out the width of
    // the frame.
    imgPhoto->setGeometry(pnlPhoto->contentsRect());
    glLabel1 = new QLabel(QStringLiteral("Размер картинки:"), this);
    glLabel1->setFont(pixelFont(QStringLiteral("Arial"), 11));
    glLabel1->move(472, 256);
    glLabel1->adjustSize();
    lblSize = new QLabel(QString(16, QLatin1Char(' ')), this);
    lblSize->setGeometry(472, 280, 225, 16);
    btnAdd = placed(new QPushButton(QStringLiteral("Добавить"), this), 8, 304, 75, 25);
    btnAdd->setDefault(true);
    btnCancel = placed(new QPushButton(QStringLiteral("Отмена"), this), 88, 304, 75, 25);
    chxExtSel =
        placed(new QCheckBox(QStringLiteral("Выбор одним кликом"), this), 472, 304, 153, 17);
}

void TfrmAddPic::connectHandlers() {
    // Tied to the selection model the list has now. Refilling photos_ keeps it; giving the list
    // another model would replace it and lose this connection.
    connect(lbxPhotos->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded(this, [this] { lbxPhotosClick(); }));
    connect(btnAdd, &QPushButton::clicked, this, guarded(this, [this] { btnAddClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, guarded(this, [this] { btnCancelClick(); }));
    // clicked comes from the user only, so the setChecked() in FormActivate() does not run this
    // handler.
    connect(chxExtSel, &QCheckBox::clicked, this, guarded(this, [this] { chxExtSelClick(); }));
}

QStringList TfrmAddPic::choosePhotos(const QStringList& albumItems) {
    setAlbumItems(albumItems);
    // Emptied before the dialog runs, so that an earlier choice cannot come back.
    chosen_.clear();
    const bool added = exec() == QDialog::Accepted;
    // The preview is not kept between openings.
    imgPhoto->clear();
    return added ? chosen_ : QStringList();
}

void TfrmAddPic::setAlbumItems(const QStringList& albumItems) {
    albumItems_ = albumItems;
}

QStringList TfrmAddPic::photos() const {
    return photos_->stringList();
}

void TfrmAddPic::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore from minimised is no new opening: the list and its selection stay.
    if (event->spontaneous())
        return;
    centreOnScreen();
    // The fill lets pending events run while it searches the photo folder. Queued, it runs
    // inside the dialog's own loop, so an answer given meanwhile ends that loop; a dialog
    // closed before its turn comes is not filled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                mrl::ui::runHandler(this, [this] { FormActivate(); });
        },
        Qt::QueuedConnection);
}

// Uses the area free of task bars and does not count the window frame. With 1920 x 1040 free, the
// centre (959, 519) less the dialog's own (352, 167) puts it at (607, 352).
void TfrmAddPic::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Refills the dialog from the settings and the photo folder. The selection mode is set before the
// list is filled and shown again.
void TfrmAddPic::FormActivate() {
    lbxPhotos->hide();
    // With no stored value the box keeps its present state, which storeSelectionMode() then
    // writes.
    if (const std::optional<bool> extendedSel = mrl::Settings::extendedSelection())
        chxExtSel->setChecked(*extendedSel);
    applySelectionMode();
    // Emptied before the search, so that events handled during it do not meet the rows of the
    // previous opening.
    photos_->setStringList({});
    imgPhoto->clear();
    photos_->setStringList(offeredPhotos(albumItems_));
    lbxPhotos->selectionModel()->clear();
    lbxPhotos->show();
    // Stored last: a settings file that cannot be written is reported over a filled list.
    storeSelectionMode();
}

// Follows the current row, not the selection: with several photos selected, the preview shows the
// one with the focus.
void TfrmAddPic::lbxPhotosClick() {
    const QModelIndex focused = lbxPhotos->currentIndex();
    if (!focused.isValid())
        return;
    const QString path = focused.data(Qt::DisplayRole).toString();
    // For a photo that is gone from the disk, the preview and the size stay as they were.
    if (!QFileInfo::exists(path))
        return;
    const QSize picture = imgPhoto->showPictureFile(path);
    lblSize->setText(QStringLiteral("%1 X %2").arg(picture.width()).arg(picture.height()));
}

// Walks the rows instead of asking for the selected indexes, which need not come in list order:
// selecting row 5 and then row 2 still gives 2, 5. With nothing selected the dialog is accepted
// with an empty list, which the caller cannot tell from a cancel.
void TfrmAddPic::btnAddClick() {
    const QStringList paths = photos_->stringList();
    chosen_.clear();
    for (int row = 0; row < paths.size(); ++row) {
        if (lbxPhotos->selectionModel()->isRowSelected(row, QModelIndex()))
            chosen_.append(paths[row]);
    }
    accept();
}

void TfrmAddPic::btnCancelClick() {
    reject();
}

void TfrmAddPic::chxExtSelClick() {
    // Applied before it is stored, so the list follows the box even when the settings cannot be
    // written.
    applySelectionMode();
    storeSelectionMode();
}

// MultiSelection lets a plain click add or remove one row; ExtendedSelection makes it replace the
// selection unless Ctrl or Shift is held.
void TfrmAddPic::applySelectionMode() {
    lbxPhotos->setSelectionMode(chxExtSel->isChecked() ? QAbstractItemView::MultiSelection
                                                       : QAbstractItemView::ExtendedSelection);
}

void TfrmAddPic::storeSelectionMode() {
    mrl::Settings::setExtendedSelection(chxExtSel->isChecked());
}
