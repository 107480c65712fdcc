// The album editor window: its controls, their places and the connections to the handlers.
#include "editor/options.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/AlbumListView.h"
#include "forms/EditorIcons.h"
#include "editor/FittedPicture.h"
#include "editor/WebBookUpdate.h"
#include "editor/StatusProgress.h"
#include "editor/ThumbnailDelegate.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumWriter.h"
#include "services/album/AlbumPaths.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/PlacedControls.h"
#include "ui/HandlerGuard.h"

namespace {

using mrl::ui::pixelFont;
using mrl::ui::placed;

// The size the window opens with and also its smallest one; layOut() derives the widths of the two
// halves from it.
constexpr int kWidth = 696;
constexpr int kHeight = 480;
constexpr int kTitleHeight = 16;
// What the date and time boxes show until something else sets them.
const QDateTime kPickerStart(QDate(2007, 1, 1), QTime(0, 0));

} // namespace

// The order of the calls matters. The tool bar, the files panel and the picture panel come first;
// createPicturePanel() makes the pnlText that createTextPanel() fills. layOut() needs all the
// parts, and connectHandlers() needs the actions, the buttons and the list's selection model.
// FormCreate() runs last, over the finished window.
TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent), items_(new mrl::AlbumItemModel(this)) {
    setWindowTitle(QStringLiteral("Подготовка фотоальбома..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setSizeGripEnabled(false);
    createToolBar();
    createFilesPanel();
    createPicturePanel();
    createTextPanel();
    createStatusBar();
    layOut();
    connectHandlers();
    addGiveAwayCommands();
    addWriteCommands();
    addKeys();
    setTabOrder();
    FormCreate();
}

TfrmOptions::~TfrmOptions() = default;

QAction* TfrmOptions::addToolButton(int imageIndex, const QString& hint) {
    return addToolButton(mrl::forms::editorToolIcon(imageIndex), hint);
}

QAction* TfrmOptions::addToolButton(const QIcon& icon, const QString& hint) {
    // The action has no text of its own, so the hint must be set by hand: as the status tip for
    // the status bar and as the tool tip over the button.
    QAction* action = tbrTools->addAction(icon, QString());
    action->setStatusTip(hint);
    action->setToolTip(hint);
    // Tab reaches the tool buttons as it reaches every other control.
    tbrTools->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    return action;
}

// The buttons stand in the order of the calls. The numbers select pictures, not places: picture 6
// is on the first button, picture 7 on the last. Moving a button means moving its call and keeping
// its number.
void TfrmOptions::createToolBar() {
    tbrTools = new QToolBar(this);
    tbrTools->setFixedHeight(26);
    tbrTools->setIconSize(QSize(16, 16));
    tbrTools->setMovable(false);
    tbrTools->setStyleSheet(QStringLiteral("QToolBar::separator { width: 8px; }"));
    tbnSave = addToolButton(6, QStringLiteral("Сохранить"));
    tbrTools->addSeparator();
    tbnTop = addToolButton(0, QStringLiteral("Переместить в начало"));
    tbnUp = addToolButton(1, QStringLiteral("Переместить наверх"));
    tbnDown = addToolButton(2, QStringLiteral("Переместить вниз"));
    tbnBottom = addToolButton(3, QStringLiteral("Переместить в конец"));
    tbrTools->addSeparator();
    tbnAdd = addToolButton(4, QStringLiteral("Добавить фотки"));
    // These commands take their picture from the widget style, through the overload that accepts
    // an icon.
    tbnImport = addToolButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                              QStringLiteral("Добавить фото с диска..."));
    tbnDel = addToolButton(5, QStringLiteral("Удалить выделенное"));
    tbrTools->addSeparator();
    tbnWrite = addToolButton(style()->standardIcon(QStyle::SP_DriveCDIcon),
                             QStringLiteral("Записать альбом на флешку или в папку..."));
    tbnNewAlbum = addToolButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                QStringLiteral("Новый альбом..."));
    tbrTools->addSeparator();
    tbnClose = addToolButton(7, QStringLiteral("Закрыть редактор"));
}

QLabel* TfrmOptions::addTitleLabel(QWidget* parent, const QString& text) {
    // A title strip: Arial on a soft gradient, as the window's section headings.
    auto* label = new QLabel(text, parent);
    label->setFont(pixelFont(QStringLiteral("Arial"), 11));
    // The fixed height leaves spare room in a column to the widget below; the text panel also
    // counts on it when it puts the caption box at 16.
    label->setFixedHeight(kTitleHeight);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: #1a2f5a; font-weight: bold; background: qlineargradient(x1:0, y1:0, "
        "x2:1, y2:0, stop:0 #c9d8f0, stop:1 transparent); }"));
    return label;
}

// The title above the photo list, without gaps. The list needs its model here, because setModel()
// creates the selection model that connectHandlers() listens to.
void TfrmOptions::createFilesPanel() {
    pnlFiles = new QWidget(this);
    glLabel1 = addTitleLabel(pnlFiles, QStringLiteral("  Список файлов:"));
    lbxFiles = new mrl::AlbumListView(pnlFiles);
    lbxFiles->setModel(items_);
    // One row at a time, since the text panel edits the caption, font and date of a single photo.
    lbxFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view measures one row and takes its size for the others, so the rows must stay equally
    // high; the style sheet below asks for 32 pixels each.
    lbxFiles->setUniformItemSizes(true);
    lbxFiles->setStatusTip(QStringLiteral("Список фотографий"));
    lbxFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbxFiles->setStyleSheet(QStringLiteral("QListView::item { height: 32px; }"));
    // A row is given up through removeVanishedRow(), not straight from the model, so that a
    // missing album folder does not empty the list and the highlight stays in place.
    lbxFiles->setItemDelegate(
        new mrl::ThumbnailDelegate(lbxFiles, [this](int row) { removeVanishedRow(row); }));
    auto* column = new QVBoxLayout(pnlFiles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(glLabel1);
    column->addWidget(lbxFiles);
}

// Builds the right half as a vertical splitter with the preview above and the text panel below.
// pnlText is only created here, since the splitter needs it; createTextPanel() puts the controls
// in.
void TfrmOptions::createPicturePanel() {
    pnlPic = new QWidget(this);
    auto* previewPart = new QWidget(pnlPic);
    previewPart->setMinimumHeight(131);
    glLabel2 = addTitleLabel(previewPart, QStringLiteral("  Предпросмотр:"));
    auto* bevel = new QFrame(previewPart);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlBevel = bevel;
    imgPic = new mrl::FittedPicture(pnlBevel);
    imgPic->setStatusTip(QStringLiteral("Предпросмотр фотографий"));
    auto* bevelLayout = new QVBoxLayout(pnlBevel);
    // Keeps the picture clear of the sunken frame drawn around it.
    bevelLayout->setContentsMargins(2, 2, 2, 2);
    bevelLayout->addWidget(imgPic);
    auto* previewLayout = new QVBoxLayout(previewPart);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    previewLayout->addWidget(glLabel2);
    previewLayout->addWidget(pnlBevel);

    pnlText = new QWidget(pnlPic);
    // Room for the controls at their fixed places: the lowest, the camera dates button, ends at
    // 166 + 22 = 188.
    pnlText->setMinimumHeight(192);
    Splitter2 = new QSplitter(Qt::Vertical, pnlPic);
    Splitter2->setHandleWidth(8);
    Splitter2->setOpaqueResize(true);
    // Neither part can be dragged shut, so the minimum heights of 131 and 192 hold.
    Splitter2->setChildrenCollapsible(false);
    Splitter2->addWidget(previewPart);
    Splitter2->addWidget(pnlText);
    // Extra height goes to the preview; the text panel, with its fixed places, gains nothing from
    // it.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    auto* picLayout = new QVBoxLayout(pnlPic);
    picLayout->setContentsMargins(0, 0, 0, 0);
    picLayout->addWidget(Splitter2);
}

// Places the controls by pixel coordinates on pnlText, not by a layout. A moved or taller control
// must stay within the panel's minimum size of 263 x 192, or it is cut off in the smallest window.
void TfrmOptions::createTextPanel() {
    glLabel3 = addTitleLabel(pnlText, QStringLiteral("  Текст:"));
    glLabel3->move(0, 0);
    // Starts at 16, right under the title strip, which is kTitleHeight high.
    edtText = placed(new QLineEdit(pnlText), 0, 16, 263, 21);
    edtText->setStatusTip(QStringLiteral("Подпись к фотке"));
    // Typed or pasted text beyond this length is cut by the box itself, so a caption read from it
    // is not longer.
    edtText->setMaxLength(mrl::AlbumPaths::kMaxCaptionLength);
    // A line break would end the caption's line in the album list.
    edtText->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\r\\n]*")), edtText));
    glLabel4 = addTitleLabel(pnlText, QStringLiteral("Шрифт:"));
    // Drops the gradient and the bold type of a title strip; the font and the height from
    // addTitleLabel() remain.
    glLabel4->setStyleSheet(QString());
    glLabel4->move(8, 40);
    btnFont = placed(new QPushButton(QStringLiteral("Выбрать"), pnlText), 184, 40, 75, 25);
    btnFont->setStatusTip(QStringLiteral("Выбор шрифта"));
    btnFont->setAutoDefault(false); // Enter in the caption box must not choose a font
    pnlFont = placed(new QLabel(QStringLiteral("AaBbCc АаБбВв"), pnlText), 8, 72, 249, 49);
    pnlFont->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlFont->setAlignment(Qt::AlignCenter);
    pnlFont->setStatusTip(QStringLiteral("Предпросмотр шрифта"));
    glLabel5 = addTitleLabel(pnlText, QStringLiteral("Даты и время фотки:"));
    // A plain label again, like the one for the font.
    glLabel5->setStyleSheet(QString());
    glLabel5->move(8, 128);
    dtpDate = placed(new QDateEdit(pnlText), 8, 144, 137, 21);
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpDate->setCalendarPopup(true);
    // The box shows the date only; the time of kPickerStart goes into the time box below.
    dtpDate->setDateTime(kPickerStart);
    dtpDate->setStatusTip(QStringLiteral("Дата фотки"));
    dtpTime = placed(new QTimeEdit(pnlText), 152, 144, 73, 21);
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm"));
    dtpTime->setTime(kPickerStart.time());
    dtpTime->setStatusTip(QStringLiteral("Время фотки"));
    sbnSetDT = placed(new QToolButton(pnlText), 232, 144, 23, 22);
    sbnSetDT->setAutoRaise(true);
    sbnSetDT->setIcon(mrl::forms::dateButtonIcon());
    sbnSetDT->setIconSize(QSize(16, 16));
    sbnSetDT->setStatusTip(QStringLiteral("Запомнить дату и время для фотки"));
    // Stands right under the button before it, which ends at 144 + 22 = 166.
    sbnCameraDates = placed(new QToolButton(pnlText), 232, 166, 23, 22);
    sbnCameraDates->setAutoRaise(true);
    sbnCameraDates->setIcon(mrl::forms::cameraDatesIcon());
    sbnCameraDates->setIconSize(QSize(16, 16));
    sbnCameraDates->setStatusTip(QStringLiteral("Взять даты и время всех фоток из фотоаппарата"));
    chxStayOnTop =
        placed(new QCheckBox(QStringLiteral("Поверх всех окон"), pnlText), 8, 168, 137, 17);
    chxStayOnTop->setStatusTip(QStringLiteral("Запускаться поверх всех окон"));
    pnlText->installEventFilter(this); // the caption box and its title follow the width
    pnlFont->installEventFilter(this); // a click on the sample chooses the font
    edtText->installEventFilter(this); // key presses set the marker
}

// Fills the row from left to right: three fixed panels, the web book's bar, the work progress. The
// order of creation is the order on the screen.
void TfrmOptions::createStatusBar() {
    sbrStat = new QWidget(this);
    sbrStat->setFixedHeight(19);
    auto* row = new QHBoxLayout(sbrStat);
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(2);
    // The widths of the three panels in pixels; the first, widest one takes the hints.
    const int widths[3] = {200, 30, 50};
    for (int n = 0; n < 3; ++n) {
        statusPanels[n] = new QLabel(sbrStat);
        statusPanels[n]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusPanels[n]->setFixedWidth(widths[n]);
        row->addWidget(statusPanels[n]);
    }
    // Adds its own progress bar to the row, so it must be made after the panels and before pgsWork
    // to stand between them. The window is passed as the editor: it is the parent of the messages
    // and what a delayed close shuts. The bar is hidden between writings and then takes no room.
    webBook = new mrl::WebBookUpdate(this, row);
    pgsWork = new mrl::StatusProgress(sbrStat);
    // Shares the rest of the row equally with the empty stretch after it, as both have the factor
    // 1.
    row->addWidget(pgsWork, 1);
    row->addStretch(1);
}

// Puts the finished parts together: the tool bar on top, the two halves in a splitter, the status
// bar at the bottom. The bars have fixed heights, so added height goes to the splitter.
void TfrmOptions::layOut() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(8);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(pnlFiles);
    Splitter1->addWidget(pnlPic);
    // Wide enough for the text panel's fixed controls, the rightmost of which, the font button,
    // ends at 184 + 75 = 259; the file list has the same limit.
    pnlFiles->setMinimumWidth(263);
    pnlPic->setMinimumWidth(263);
    // A wider window widens the picture side; the file list keeps the width the user gave it.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The handle takes 8 of the 696 pixels, so the right half starts with 696 - 417 - 8 = 271,
    // just above its minimum of 263.
    Splitter1->setSizes({417, kWidth - 417 - 8});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tbrTools);
    column->addWidget(Splitter1, 1);
    column->addWidget(sbrStat);
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    // Together 672, more than the window is high. The splitter scales the two down to the room it
    // has, and the minimum heights keep the text panel from falling below 192.
    Splitter2->setSizes({kHeight, 192});
}

// Called by the list's delegate with the row to give up. It leaves through the model, with the
// selection handlers held off, and then the highlight is set again by hand.
void TfrmOptions::removeVanishedRow(int row) {
    // With the whole album folder gone (a stick pulled out) its photos are out of reach, not
    // deleted: their rows stay for when it is back, so that a save never writes a cut list.
    if (!QFileInfo(SysDocs::AppDir()).isDir())
        return;
    // A photo gone together with its thumbnail leaves the list. The list highlights a neighbour
    // when the row with the keyboard focus goes; the highlight stays where the user put it
    // instead, or nowhere when its own row went. The view does not scroll for it.
    const QPersistentModelIndex highlighted = editedItem_;
    {
        // While the flag is set, the rowsRemoved handler made in connectHandlers() does nothing,
        // so the neighbour that the view highlights is not taken for the user's choice. The block
        // ends before highlightRow(), which puts the flag back to its former value, also when the
        // removal throws.
        const QScopedValueRollback inCode(selectingInCode_, true);
        items_->remove(row);
    }
    // The persistent index has moved with its row: with row 5 highlighted, removing row 2 gives 4
    // here, while removing row 5 itself makes the index invalid and gives -1.
    highlightRow(highlighted.isValid() ? highlighted.row() : -1);
}

// Every handler goes through guarded(), as a new connection here should too.
void TfrmOptions::connectHandlers() {
    using mrl::ui::guarded;
    const std::pair<QAction*, void (TfrmOptions::*)()> commands[] = {
        {tbnSave, &TfrmOptions::tbnSaveClick},     {tbnTop, &TfrmOptions::tbnTopClick},
        {tbnUp, &TfrmOptions::tbnUpClick},         {tbnDown, &TfrmOptions::tbnDownClick},
        {tbnBottom, &TfrmOptions::tbnBottomClick}, {tbnAdd, &TfrmOptions::tbnAddClick},
        {tbnDel, &TfrmOptions::tbnDelClick},       {tbnClose, &TfrmOptions::tbnCloseClick}};
    // The lambda keeps its own copy of the method pointer, because it outlives this loop and the
    // local table.
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this,
                guarded(this, [this, h = handler] { (this->*h)(); }));
    // Every way of selecting (mouse, drag, keyboard, the program) ends in a selection change;
    // rows removed or reloaded may change what is highlighted without one.
    connect(lbxFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded(this, [this] { lbxFilesClick(); }));
    // For changes of rows, not of the selection. It stays out while the program itself changes the
    // list, as in removeVanishedRow(), where the highlight is settled afterwards.
    const auto followRows = guarded(this, [this] {
        if (!selectingInCode_)
            followSelection();
    });
    connect(items_, &QAbstractItemModel::rowsRemoved, this, followRows);
    connect(items_, &QAbstractItemModel::modelReset, this, followRows);
    // textChanged also comes when the program fills the box, not only when the user types, so
    // edtTextChange() runs in both cases.
    connect(edtText, &QLineEdit::textChanged, this, guarded(this, [this] { edtTextChange(); }));
    connect(btnFont, &QPushButton::clicked, this, guarded(this, [this] { btnFontClick(); }));
    // clicked, not toggled: setting the box from the program does not run the handler.
    connect(chxStayOnTop, &QCheckBox::clicked, this,
            guarded(this, [this] { chxStayOnTopClick(); }));
    connect(sbnSetDT, &QToolButton::clicked, this, guarded(this, [this] { sbnSetDTClick(); }));
    connect(sbnCameraDates, &QToolButton::clicked, this,
            guarded(this, [this] { sbnCameraDatesClick(); }));
}

void TfrmOptions::FormCreate() {
    // A replaceable function, so the choice of a font can be made without opening the dialog. An
    // empty result means cancelled. The flag must be asked, since on cancel getFont() returns the
    // preset font, which looks like a choice.
    chooseFont = [this](const QFont& preset) -> std::optional<QFont> {
        bool accepted = false;
        const QFont chosen = QFontDialog::getFont(&accepted, preset, this);
        return accepted ? std::optional<QFont>(chosen) : std::nullopt;
    };
    // Hints of every window of the program land in the first status panel.
    installStatusHints();
    showSampleFont();
}
