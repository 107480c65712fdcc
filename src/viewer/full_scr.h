// The full-screen window: one photo of the album scaled to the whole screen on black, shown
// modally over the viewer, with the wallpaper popup for the photo it shows.
#pragma once

#include <QDialog>
#include <QString>

class FullPicture;
class QMenu;

class TfrmFullScr : public QDialog {
    Q_OBJECT

public:
    explicit TfrmFullScr(QWidget* parent = nullptr);

    // Reads the window option and makes the window borderless, full screen, on top or not.
    void FormCreate();
    // On top of all other windows or a normal one; takes effect at the next showing.
    void setStayOnTop(bool stayOnTop);

    // Reads the photo and shows it modally; returns when the view is closed. A photo that
    // cannot be read throws before anything is shown.
    void showPhoto(const QString& path);
    // The photo shown last; the wallpaper command of this window uses it.
    const QString& shownPhotoPath() const { return shownPhotoPath_; }

    FullPicture* imgFull = nullptr;
    QMenu* pmnWork = nullptr;

    // Event handlers.
    void imgFullDblClick();
    void FormKeyUp(int key);
    void pnnnCenterClick(int wallpaperMode);

    // Closes the view and releases the photo, whichever way the window is closed.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createPopupMenu();
    void connectHandlers();

    QString shownPhotoPath_;
};
