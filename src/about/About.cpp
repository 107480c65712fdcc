// The About box: its controls, the credits filled by ShowAbout and the frame drawn by the timer.
#include "about/About.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "about/BuildInfo.h"
#include "forms/ProgramIcon.h"
#include "platform/MailOpener.h"
#include "platform/ProgramFile.h"
#include "services/view/CreditsScroll.h"
#include "services/page/NewGraph.h" // toQFont
#include "ui/HandlerGuard.h"

namespace {

// The timer holds this interval only until ShowAbout sets the caller's own, just before starting
// it.
constexpr int kDesignIntervalMs = 20;
// The text area the credits are wrapped to: 345 pixels less a 2-pixel border on each side,
// a 17-pixel vertical scroll bar and a 2-pixel text margin on each side.
constexpr int kCreditsWrapWidth = 345 - 2 * 2 - 17 - 2 * 2;

// A pixel size, unlike a point size, does not change with the screen's logical DPI, so the text
// stays in proportion to controls placed at fixed pixel positions.
QFont windowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFrame* loweredPanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

} // namespace

// The order matters: connectHandlers uses btnOk and tmrScrool, so createControls has to run first.
// The timer is not started here.
TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint switches off the default title bar set, so the parts wanted are named
    // one by one; the minimise and maximise buttons are left out.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(505, 303);
    setFont(windowFont());
    setWindowIcon(mrl::forms::albumIcon());
    // No credits font until the first ShowAbout names one.
    creditsFont_.name.clear();
    creditsFont_.setSize(0);
    createControls();
    connectHandlers();
}

void TfrmAbout::createControls() {
    createLogoAndText();
    createBottomRow();
    tmrScrool = new QTimer(this);
    tmrScrool->setObjectName(QStringLiteral("tmrScrool"));
    tmrScrool->setInterval(kDesignIntervalMs);
}

void TfrmAbout::createLogoAndText() {
    pnlLogo = loweredPanel(this, QRect(8, 8, 137, 249));
    pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
    imgLogo = new QLabel(pnlLogo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(8, 9, 121, 232);
    imgLogo->setAlignment(Qt::AlignCenter);
    // Comes after setGeometry because setLogo scales the picture to the size imgLogo has at that
    // moment.
    setLogo(QImage(QStringLiteral(":/about/logo.jpg")));

    pnlText = loweredPanel(this, QRect(152, 8, 345, 249));
    pnlText->setObjectName(QStringLiteral("pnlText"));
    pbxText = new QLabel(pnlText);
    pbxText->setObjectName(QStringLiteral("pbxText"));
    // One pixel in from each side of the 345 x 249 panel, so the label does not cover the panel's
    // one-pixel border: 345 - 2 = 343 and 249 - 2 = 247.
    pbxText->setGeometry(1, 1, 343, 247);
}

void TfrmAbout::createBottomRow() {
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(8, 264, 489, 2); // the top line of its 9-pixel band

    // The label's text is also its data: lblUrlClick passes it to the mail program as it stands,
    // so any decoration added here would end up in the address.
    lblUrl = new QLabel(mrl::about::contactEmail(), this);
    lblUrl->setObjectName(QStringLiteral("lblUrl"));
    QFont urlFont = windowFont();
    urlFont.setUnderline(true);
    lblUrl->setFont(urlFont);
    QPalette blue = lblUrl->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblUrl->setPalette(blue);
    lblUrl->setCursor(Qt::PointingHandCursor);
    // At least its design size; a longer address is not cut.
    lblUrl->setGeometry(8, 277, std::max(105, lblUrl->sizeHint().width()), 13);
    // QLabel has no clicked signal, so the click is picked out of the label's events in
    // eventFilter.
    lblUrl->installEventFilter(this);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(424, 272, 75, 25);
    btnOk->setDefault(true);
}

void TfrmAbout::connectHandlers() {
    using mrl::ui::guarded;
    connect(btnOk, &QPushButton::clicked, this, guarded(this, [this] { btnOkClick(); }));
    connect(tmrScrool, &QTimer::timeout, this, guarded(this, [this] { tmrScroolTimer(); }));
}

// Acts when the left button is released over lblUrl and consumes that event; everything else,
// other buttons included, goes on to QDialog.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblUrl && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        mrl::ui::runHandler(this, [this] { lblUrlClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// logo_ keeps the picture at its full size and only the fitted copy goes to the label. A 242 x 232
// logo in the 121 x 232 control is scaled by the smaller factor, 0.5, to 121 x 116.
void TfrmAbout::setLogo(const QImage& logo) {
    logo_ = logo;
    // Centred and fitted with its proportions kept, enlarged or reduced to the image control.
    imgLogo->setPixmap(QPixmap::fromImage(
        logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// An empty program name falls back to the file name of the running program. An empty author or
// company loses its whole line, label included, while moreLines are appended unchecked.
QStringList TfrmAbout::creditsText(const QString& programName, const QString& author,
                                   const QString& company, const QStringList& moreLines) const {
    const QString name =
        programName.isEmpty() ? QFileInfo(mrl::programFilePath()).fileName() : programName;
    QStringList lines{QStringLiteral("Программа: ") + name};
    if (!author.isEmpty())
        lines.append(QStringLiteral("Автор: ") + author);
    if (!company.isEmpty())
        lines.append(QStringLiteral("Компания: ") + company);
    lines.append(moreLines);
    return lines;
}

// Colour, style and interval have no value that means "keep the old one": each call overwrites
// them. The font has to be settled before the lines are wrapped, since the line breaks depend on
// it.
void TfrmAbout::ShowAbout(const QString& caption, const QString& programName, const QString& author,
                          const QString& company, const QStringList& moreLines, const QImage& logo,
                          const QIcon& icon, const QString& fontName, int fontSize,
                          const QColor& fontColor, int fontStyle, int intervalMs) {
    if (!caption.isEmpty())
        setWindowTitle(caption);
    const QStringList lines = creditsText(programName, author, company, moreLines);
    if (!logo.isNull())
        setLogo(logo);
    if (!icon.isNull())
        setWindowIcon(icon);
    if (!fontName.isEmpty())
        creditsFont_.name = fontName;
    if (fontSize > 0)
        creditsFont_.setSize(fontSize);
    creditsColor_ = fontColor;
    creditsFont_.style = fontStyle;
    // The wrap width is 345 - 4 - 17 - 4 = 320 pixels, less than the 343 of pbxText.
    // tmrScroolTimer draws with the same creditsFont_; changing the font without wrapping again
    // would make the breaks wrong.
    creditsLines_ = mrl::wrapCreditsLines(lines, mrl::toQFont(creditsFont_), kCreditsWrapWidth);
    // The label's height, 247, is one past its last pixel row, so the text starts just below the
    // visible area and climbs into it.
    scrollOffset_ = pbxText->height();
    tmrScrool->setInterval(intervalMs);
    tmrScrool->start();
    centreOnScreen();
    // Blocks until the window closes, so the timer must already be running; its ticks are
    // delivered by the event loop that exec runs.
    exec();
}

void TfrmAbout::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window stays where it is.
    if (screen == nullptr)
        return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TfrmAbout::btnOkClick() {
    accept();
}

void TfrmAbout::lblUrlClick() {
    // Only the timer pauses while the mail program is called; scrollOffset_ is untouched, so the
    // credits go on from the same place.
    tmrScrool->stop();
    mrl::openMailTo(lblUrl->text());
    QCoreApplication::processEvents();
    tmrScrool->start();
}

void TfrmAbout::tmrScroolTimer() {
    // Keeps the window answering while the whole text is redrawn.
    QCoreApplication::processEvents();
    // Each tick builds a complete new picture off screen. It is filled with the window's
    // background first because a new QImage has uninitialised pixels.
    QImage frame(pbxText->size(), QImage::Format_RGB32);
    frame.fill(palette().color(backgroundRole()));
    const int endPosition = mrl::drawCreditsFrame(frame, creditsLines_, mrl::toQFont(creditsFont_),
                                                  creditsColor_, scrollOffset_);
    // One pixel per tick, so the timer's interval sets the speed. The step comes before the
    // wrap-round below, so a new round starts at exactly 247 and not at 246.
    --scrollOffset_;
    // Back to the bottom edge only once the last line and its gap have left the top.
    if (endPosition < 0)
        scrollOffset_ = pbxText->height();
    pbxText->setPixmap(QPixmap::fromImage(frame));
}

// The timer stops before the lines are cleared. creditsFont_ is kept, which lets a later ShowAbout
// leave out the font name or size.
void TfrmAbout::done(int result) {
    tmrScrool->stop();
    creditsLines_.clear();
    QDialog::done(result);
}
