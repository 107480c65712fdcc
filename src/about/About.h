// The About box: a logo beside the program's credits, which scroll upwards without end as
// embossed text, and the maker's address, which opens the mail program.
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QStringList>

#include "services/ini/StoredFont.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Fills the credits and shows the window modally; returns when it is closed. A null logo
    // or icon keeps the window's own; an empty font name or a size of 0 keeps the one before.
    void ShowAbout(const QString& caption, const QString& programName, const QString& author,
                   const QString& company, const QStringList& moreLines, const QImage& logo,
                   const QIcon& icon, const QString& fontName, int fontSize,
                   const QColor& fontColor, int fontStyle, int intervalMs);

    // The credits as wrapped to the text area; empty while the window is closed.
    const QStringList& creditsLines() const { return creditsLines_; }
    // Where the first line is drawn at the next frame, in pixels within the paint box.
    int scrollOffset() const { return scrollOffset_; }
    // The logo as it is shown, before fitting.
    const QImage& logo() const { return logo_; }

    QFrame* pnlLogo = nullptr;
    QLabel* imgLogo = nullptr;
    QFrame* pnlText = nullptr;
    QLabel* pbxText = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* lblUrl = nullptr;
    QPushButton* btnOk = nullptr;
    QTimer* tmrScrool = nullptr;

    // Event handlers.
    void btnOkClick();
    void lblUrlClick();
    void tmrScroolTimer();

    // Every way of closing ends here: the timer stops and the credits are released.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createLogoAndText();
    void createBottomRow();
    void connectHandlers();
    void setLogo(const QImage& logo);
    QStringList creditsText(const QString& programName, const QString& author,
                            const QString& company, const QStringList& moreLines) const;
    void centreOnScreen();

    QStringList creditsLines_;
    mrl::StoredFont creditsFont_; // name, size and style of the credits
    QColor creditsColor_;
    int scrollOffset_ = 0;
    QImage logo_;
};
