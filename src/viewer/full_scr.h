// The full-screen window: one photo of the album scaled to the whole screen on black, shown
// modally over the viewer, with the wallpaper popup for the photo it shows. Inside it the
// person moves on through the album's photos and zooms into the one shown; the neighbours are
// decoded in the background meanwhile.
#pragma once

#include <memory>

#include <QDialog>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include "platform/Wallpaper.h"
#include "services/view/PhotoPreparer.h"
#include "services/view/PhotoSteps.h"

class FullPicture;
class QMenu;
class QTimer;

class TfrmFullScr : public QDialog {
    Q_OBJECT

public:
    explicit TfrmFullScr(QWidget* parent = nullptr);
    ~TfrmFullScr() override;

    // Reads the window option and makes the window borderless, full screen, on top or not.
    void FormCreate();
    // On top of all other windows or a normal one; takes effect at the next showing.
    void setStayOnTop(bool stayOnTop);

    // Reads the photo at `index` of the album's `photos` and shows it modally; the person may
    // go on to the other photos. Returns, once the view is closed, the position of the photo
    // shown last. A photo that cannot be read throws before anything is shown.
    int showAlbumPhoto(const QStringList& photos, int index);
    // The same for one photo on its own.
    void showPhoto(const QString& path);
    // The photo shown now ("" when the photo gone to could not be read); the wallpaper command
    // of this window uses it.
    const QString& shownPhotoPath() const { return shownPhotoPath_; }
    // True when no neighbour waits to be prepared in the background or is being prepared.
    bool photosPrepared() const;

    FullPicture* imgFull = nullptr;
    QMenu* pmnWork = nullptr;

    // Event handlers.
    void imgFullDblClick();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int key);
    void pnnnCenterClick(mrl::WallpaperMode wallpaperMode);

    // Closes the view and releases the photo, whichever way the window is closed.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createPopupMenu();
    void connectHandlers();

    // Shows the photo at `index` of the album, prepared or read now; throws when it cannot be
    // read, leaving black on the screen and the position at that photo.
    void showAlbumPosition(int index);
    void step(mrl::PhotoStep direction);
    void prepareNeighbours();
    void decodeForZoom();
    mrl::PhotoScreen photoScreen() const;

    QStringList photos_; // the album's photos in album order
    int position_ = 0;   // the photo gone to last
    int lastShown_ = 0;  // the photo shown last
    QString shownPhotoPath_;
    std::unique_ptr<mrl::PhotoPreparer> preparer_;
    QTimer* prepareDelay_ = nullptr; // restarted by every photo shown
    QString zoomDecodingPath_;       // the photo a zoom decoding under way is for
};
