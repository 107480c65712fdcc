// The viewer's start-up sequence: window style, skin check, disc test, album discovery, the
// album size counted after the first page, and the empty-album explanation.
#include "viewer/main.h"

#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>

#include "platform/DesktopOpener.h"
#include "platform/DiscFileSystem.h"
#include "platform/StartupTrace.h"
#include "services/album/AlbumList.h"
#include "services/album/AlbumPaths.h"
#include "services/album/AlbumSize.h"
#include "services/page/PagePrefetcher.h"
#include "services/page/SkinFiles.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "services/work/BackgroundWork.h"
#include "ui/Messages.h"
#include "viewer/WindowStyle.h"

void TfrmMRL::FormCreate() {
    stayOnTop_ = mrl::Settings::stayOnTop();
    if (!mrl::skinIsPartlyPresent(SysDocs::AppDir())) {
        mrl::ui::showPlainMessage(
            this, QStringLiteral("Отсутствуют изображения, требуемые для показа фотографий!\n"
                                 "Возможно вы забыли скопировать вместе с файлом папку mrl."));
        requestQuit();
    }
    applyWindowStyle();
    albumSizeCount_.reset(); // a count for the album shown until now no longer matters
    lblSizes->clear();
    imgPic->clear();
    shownPhotos_ = {};
    prefetcher_->clear(); // pages of the album as it was

    const mrl::AlbumPaths album(SysDocs::AppDir());
    if (LaunchedFromCd()) {
        Sep4->setVisible(false);
        tbnOptions->setVisible(false);
    } else if (!QFileInfo(album.photoFolder()).isDir()) {
        QDir().mkdir(album.photoFolder()); // a read-only medium simply fails here
    }

    DiscoverAlbum();
    mrl::markStartup("discovery");
    CurrentPage = 0;
    turnDirection_ = 0;
    if (!photoPaths_.isEmpty()) {
        ShowCurrentPage();
        mrl::markStartup("first page composed");
        UpdateNavigation();
        countAlbumSize(); // a long album's sizes would hold back the first page
        return;
    }
    // A new album opens in the editor, where its photos are added.
    if (std::exchange(newAlbumStart_, false) && !LaunchedFromCd()) {
        editorRequested_ = true;
        return;
    }
    showEmptyAlbumMessage();
    const QString listFile = album.listFile();
    if (QFileInfo::exists(listFile))
        mrl::openInTextEditor(listFile);
    if (QFileInfo(album.photoFolder()).isDir())
        mrl::openInFileManager(album.photoFolder());
    requestQuit();
}

void TfrmMRL::applyWindowStyle() {
    const bool wasVisible = isVisible();
    const Qt::WindowFlags flags = fullScreenWindowFlags(stayOnTop_);
    if (windowFlags() != flags)
        setWindowFlags(flags); // hides a visible window
    setWindowState(Qt::WindowFullScreen);
    if (wasVisible && !isVisible())
        show();
}

void TfrmMRL::requestQuit() {
    // quit() does nothing before the event loop runs; the request waits for it, and the
    // rest of the start-up still runs first. exit() ends the loop without closing windows,
    // so no exit question is asked.
    quitRequested_ = true;
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool TfrmMRL::LaunchedFromCd() const {
    return mrl::isOnOpticalDisc(SysDocs::AppDir());
}

void TfrmMRL::DiscoverAlbum() {
    // Found into a list of its own: the search lets input run, and a start-up that input
    // begins meanwhile fills the album too.
    const QString appDir = SysDocs::AppDir();
    QStringList found = mrl::readAlbumPaths(appDir);
    if (found.isEmpty())
        SysDocs::FindFiles(found, mrl::AlbumPaths(appDir).photoFolder(),
                           mrl::AlbumPaths::kPhotoMasks, true);
    photoPaths_ = found;
}

void TfrmMRL::countAlbumSize() {
    // The worker gets its own copy of the list and touches no widget; the watcher delivers
    // the total on this thread. Dropping the watcher drops the delivery, not the count; a
    // count of an earlier start-up that has not begun yet never does.
    if (albumSizeCount_)
        albumSizeCount_->cancel();
    albumSizeCount_ = std::make_unique<QFutureWatcher<qint64>>();
    QFutureWatcher<qint64>* watcher = albumSizeCount_.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher == albumSizeCount_.get() && watcher->future().resultCount() == 1)
            lblSizes->setText(mrl::formatAlbumSize(watcher->result(), QLocale::system()));
    });
    watcher->setFuture(
        mrl::runInBackground([paths = photoPaths_] { return mrl::totalFileBytes(paths); }));
}

void TfrmMRL::showEmptyAlbumMessage() {
    const QString photoFolder =
        QDir::toNativeSeparators(mrl::AlbumPaths(SysDocs::AppDir()).photoFolder());
    mrl::ui::showPlainMessage(
        this, QStringLiteral("В следующей папке отсутствуют изображения:\n") + photoFolder +
                  QStringLiteral("\nДля отображения изображения нужно размещать в этой папке.\n"
                                 "Поддерживаются форматы *.jpg;*.jpeg;*.bmp;*.heic;*.heif;"
                                 "*.avif;*.webp;*.png\n"
                                 "\n"
                                 "Также возможно, что рядом с программой есть файл mrl.lst\n"
                                 "Если это так, то список не соответствует имеющимся файлам."));
}
