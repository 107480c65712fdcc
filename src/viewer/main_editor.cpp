// The viewer's editor command and its close query.
#include "viewer/main.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "editor/options.h"
#include "platform/OwnFolder.h"
#include "platform/RecursiveDelete.h"
#include "platform/WriteAccess.h"
#include "services/album/AlbumWriteGuard.h"
#include "services/picture/Thumbnail.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/HandlerGuard.h"
#include "ui/Messages.h"
#include "viewer/full_scr.h"

void TfrmMRL::openEditorOnStart() {
    editorRequested_ = false;
    mrl::ui::runHandler(this, [this] { tbnOptionsClick(); });
}

void TfrmMRL::tbnOptionsClick() {
    // An album that cannot be written is said to be read-only at once, not after the edits.
    const QString appDir = SysDocs::AppDir();
    if (!QFileInfo(appDir).isDir()) {
        mrl::ui::showPlainMessage(this, mrl::albumFolderGoneText(appDir));
        return;
    }
    if (const mrl::FolderWriteState state = mrl::folderWriteState(appDir);
        state != mrl::FolderWriteState::Writable) {
        mrl::ui::showPlainMessage(this, mrl::readOnlyAlbumText(appDir, state));
        return;
    }
    makeOtherWindows();
    // Neither window may cover the editor while it is open.
    stayOnTop_ = false;
    applyWindowStyle();
    if (frmFullScr_)
        frmFullScr_->setStayOnTop(false);
    if (frmOptions_)
        frmOptions_->exec();
    // The edited album is shown as at a fresh start; a running slide show goes on.
    FormCreate();
    const bool fullScreenOnTop = mrl::Settings::stayOnTop();
    if (frmFullScr_)
        frmFullScr_->setStayOnTop(fullScreenOnTop);
}

bool TfrmMRL::FormCloseQuery() {
    // Only this album's own thumbnails are offered: other albums keep theirs. They are only
    // ever kept in real folders of the user's own; another user's folder (or a link) of that
    // name in a shared /tmp is not ours to offer.
    const QString thumbnails = mrl::albumThumbnailFolder();
    if (!mrl::isOwnFolder(mrl::thumbnailCacheFolder()) || !mrl::isOwnFolder(thumbnails))
        return true;
    mrl::ui::ConfirmationBox question(
        this,
        QStringLiteral("В директории ") + thumbnails +
            QStringLiteral("/ остались эскизы.\nВы хотите их удалить?"),
        QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    // Closing goes on whatever stayed behind; the user hears what did.
    if (question.exec() == QMessageBox::Yes && !mrl::deleteRecursively(thumbnails))
        mrl::ui::showPlainMessage(this, QStringLiteral("Не удалось удалить всё из папки ") +
                                            thumbnails + QStringLiteral("/."));
    return true;
}
