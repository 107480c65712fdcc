// The viewer window: the album shown as the pages of an open book, with its tool bar, the
// hidden menu that carries the keyboard short-cuts, the wallpaper popup and the slide timer.
#pragma once

#include <functional>

#include <array>
#include <memory>
#include <optional>

#include <QFutureWatcher>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "platform/Wallpaper.h"
#include "viewer/PagePicture.h"

class QAction;
class QMenu;
class QTimer;
class QCloseEvent;
class QToolBar;
class TfrmFullScr;
class TfrmOptions;
class TfrmAbout;
namespace mrl {
class PageComposer;
class PageInputCache;
class PagePrefetcher;
struct PageRequest;
} // namespace mrl

class TfrmMRL : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMRL(QWidget* parent = nullptr);
    ~TfrmMRL() override;

    // The start-up sequence; runs at creation and again after the album editor closes.
    void FormCreate();

    bool LaunchedFromCd() const;
    void DiscoverAlbum();
    // Adds up the album's size off the user-interface thread and puts its text
    // into lblSizes once it is known; until then lblSizes is empty. A count begun by an
    // earlier start-up is dropped, so an older album's total never shows.
    void countAlbumSize();

    // Composes the page at CurrentPage and shows its status text.
    void ShowCurrentPage();
    void ComposePage(const QString& leftPath, const QString& rightPath);
    QString PageStatusText() const;
    // W x H of the page: the screen the window fills, less the tool bar.
    QSize pageSize() const;

    void UpdateNavigation();
    void SetNavigationEnabled(bool enabled);

    // The album's photos in album order, as discovery resolved them.
    const QStringList& photoList() const { return photoPaths_; }
    int currentPage() const { return CurrentPage; }
    // True once start-up has asked the program to end (missing skin, empty album).
    bool quitRequested() const { return quitRequested_; }
    // True when start-up found the empty album that the new-album command has just made: the
    // program entry then opens the editor (openEditorOnStart) instead of explaining and ending.
    bool editorRequested() const { return editorRequested_; }
    void openEditorOnStart();
    bool stayOnTop() const { return stayOnTop_; }
    // True when no page is waiting to be prepared in the background or being prepared.
    bool pagesPrepared() const;
    const mrl::PagePrefetcher& pagePrefetcher() const { return *prefetcher_; }
    // The photo the wallpaper popup was last opened for.
    const QString& wallpaperPhotoPath() const { return wallpaperPhotoPath_; }

    // The program's other windows, made after this one by the program entry: none of them
    // exists during the first start-up. A command whose window is not given does nothing.
    void setFullScreenWindow(TfrmFullScr* window) { frmFullScr_ = window; }
    // Makes the other windows, and gives them, once this window's first page has been painted
    // (a person sees nothing of them before) or when a command needs one earlier.
    void setOtherWindowsMaker(std::function<void()> make) { makeOtherWindows_ = std::move(make); }
    void setEditorWindow(TfrmOptions* window) { frmOptions_ = window; }
    void setAboutWindow(TfrmAbout* window) { frmAbout_ = window; }

    // Controls, named as the rest of the program and the tests refer to them.
    PagePicture* imgPic = nullptr;
    QToolBar* tbrTools = nullptr;
    QAction *tbnFirst = nullptr, *tbnPrev = nullptr, *tbnNext = nullptr, *tbnLast = nullptr;
    QAction *tbnSlide = nullptr, *tbnFullLeft = nullptr, *tbnFullRight = nullptr;
    QAction *Sep4 = nullptr, *tbnOptions = nullptr, *tbnAbout = nullptr, *tbnHelp = nullptr;
    QAction *tbnMinimize = nullptr, *tbnClose = nullptr;
    QLabel* lblPicInfo = nullptr;
    QLabel* lblSizes = nullptr;
    QMenu* MainMenu1 = nullptr;
    QAction *mnnExit = nullptr, *mnnFirst = nullptr, *mnnPrev = nullptr, *mnnNext = nullptr;
    QAction *mnnLast = nullptr, *mnnSlide = nullptr, *mnnLeft = nullptr, *mnnRight = nullptr;
    QMenu* pmnWork = nullptr;
    QTimer* tmrSlide = nullptr;

    // Event handlers.
    bool FormCloseQuery();
    void imgPicDblClick();
    void imgPicMouseUp(Qt::MouseButton button, QPoint position);
    void tbnFirstClick();
    void tbnPrevClick();
    void tbnNextClick();
    void tbnLastClick();
    void tbnSlideClick();
    void mnnSlideClick();
    void tmrSlideTimer();
    void tbnFullLeftClick();
    void tbnFullRightClick();
    void pnnnCenterClick(mrl::WallpaperMode wallpaperMode);
    void tbnOptionsClick();
    void tbnAboutClick();
    void tbnHelpClick();
    void tbnMinimizeClick();
    void tbnCloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // The commands' tool buttons and short-cuts, made from one table (main_toolbar.cpp).
    void createToolBar();
    void createHiddenMenu();
    void connectCommands();
    void createPopupMenu();
    void connectHandlers();
    QAction* addToolButton(int imageIndex, const QString& hint);
    QAction* addSeparator();
    QLabel* addStatusLabel(const QString& name);

    void applyWindowStyle();
    void showEmptyAlbumMessage();
    void requestQuit();
    int lastPagePosition() const;
    void showPageAfterTurn();
    mrl::PageRequest pageRequest(const QString& leftPath, const QString& rightPath,
                                 int position) const;
    // Once the user has looked at a page for a moment, the pages a turn may go to next are
    // composed in the background.
    void preparePagesAround();
    // The page's photo under a point of the page picture, unless it is a placeholder.
    std::optional<QString> photoOfHalfAt(QPoint position) const;
    // Shows the page's left (0) or right (1) photo full-screen, when the page has one.
    void enlargePagePhoto(int side);
    // Shows the album's photo at `index` full-screen; once the view closes, the book follows
    // to the page of the photo the person went on to there.
    void enlargeAlbumPhoto(int index);

    QStringList photoPaths_;
    int CurrentPage = 0;
    // The photos of the page on screen, left and right ("" for none). After a page that
    // failed, CurrentPage has moved on while the screen still shows the page before; what
    // the user points at is what is shown.
    std::array<QString, 2> shownPhotos_;
    int shownPagePosition_ = 0; // the position of that page's left photo
    bool stayOnTop_ = false;
    bool quitRequested_ = false;
    bool newAlbumStart_ = false;   // set until the new album's first start-up has run
    bool editorRequested_ = false; // see editorRequested
    QString wallpaperPhotoPath_;   // the photo the wallpaper popup was opened for
    std::shared_ptr<mrl::PageInputCache> pageInputs_; // skin, settings and list between pages
    std::unique_ptr<mrl::PageComposer> composer_;
    std::unique_ptr<mrl::PagePrefetcher> prefetcher_;
    QTimer* prefetchDelay_ = nullptr; // restarted by every page shown
    bool prepareAfterPaint_ = false;  // the neighbours wait for the page to reach the screen
    // The way the user last turned: +1 on, -1 back, 0 not yet. The page that way is prepared
    // first.
    int turnDirection_ = 0;
    std::unique_ptr<QFutureWatcher<qint64>> albumSizeCount_; // the count of the latest start-up
    void makeOtherWindows();
    std::function<void()> makeOtherWindows_;
    TfrmFullScr* frmFullScr_ = nullptr;
    TfrmOptions* frmOptions_ = nullptr;
    TfrmAbout* frmAbout_ = nullptr;
};
