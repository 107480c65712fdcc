// The viewer's start-up sequence: window style, skin check, disc test, album discovery and
// the empty-album explanation.
#include "viewer/main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>

#include "platform/DesktopOpener.h"
#include "platform/DiscFileSystem.h"
#include "services/AlbumList.h"
#include "services/AlbumSize.h"
#include "services/SkinFiles.h"
#include "services/SysDocs.h"
#include "ui/Messages.h"

namespace {
const QString kPhotoMasks = QStringLiteral("*.jpg;*.jpeg;*.bmp");
} // namespace

void TfrmMRL::FormCreate() {
    SysDocs::ReadSettingBool(QStringLiteral("Options"), QStringLiteral("StayOnTop"), stayOnTop_);
    if (!mrl::skinIsPartlyPresent(SysDocs::AppDir())) {
        mrl::ui::showPlainMessage(
            this, QStringLiteral("Отсутствуют изображения, требуемые для показа фотографий!\n"
                                 "Возможно вы забыли скопировать вместе с файлом папку mrl."));
        requestQuit();
    }
    applyWindowStyle();
    imgPic->clear();
    shownPhotos_ = {};

    const QString appDir = SysDocs::AppDir();
    if (LaunchedFromCd()) {
        Sep4->setVisible(false);
        tbnOptions->setVisible(false);
    } else if (!QFileInfo(appDir + QStringLiteral("pic")).isDir()) {
        QDir().mkdir(appDir + QStringLiteral("pic")); // a read-only medium simply fails here
    }

    DiscoverAlbum();
    CurrentPage = 0;
    if (!photoPaths_.isEmpty()) {
        ShowCurrentPage();
        UpdateNavigation();
        lblSizes->setText(AlbumSizeText());
        return;
    }
    showEmptyAlbumMessage();
    const QString listFile = appDir + QStringLiteral("mrl.lst");
    if (QFileInfo::exists(listFile))
        mrl::openInTextEditor(listFile);
    if (QFileInfo(appDir + QStringLiteral("pic")).isDir())
        mrl::openInFileManager(appDir + QStringLiteral("pic"));
    requestQuit();
}

void TfrmMRL::applyWindowStyle() {
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (stayOnTop_)
        flags |= Qt::WindowStaysOnTopHint;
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
        SysDocs::FindFiles(found, appDir + QStringLiteral("pic"), kPhotoMasks, true);
    photoPaths_ = found;
}

QString TfrmMRL::AlbumSizeText() const {
    return mrl::formatAlbumSize(mrl::totalFileBytes(photoPaths_), QLocale::system());
}

void TfrmMRL::showEmptyAlbumMessage() {
    const QString photoFolder = QDir::toNativeSeparators(SysDocs::AppDir() + QStringLiteral("pic"));
    mrl::ui::showPlainMessage(
        this, QStringLiteral("В следующей папке отсутствуют изображения:\n") + photoFolder +
                  QStringLiteral("\nДля отображения изображения нужно размещать в этой папке.\n"
                                 "Поддерживаются форматы *.jpg;*.jpeg;*.bmp\n"
                                 "\n"
                                 "Также возможно, что рядом с программой есть файл mrl.lst\n"
                                 "Если это так, то список не соответствует имеющимся файлам."));
}
