// The viewer's editor command and its close query.
#include "viewer/main.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "editor/options.h"
#include "platform/OwnFolder.h"
#include "platform/RecursiveDelete.h"
#include "services/picture/Thumbnail.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/Messages.h"
#include "viewer/full_scr.h"

void TfrmMRL::tbnOptionsClick() {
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
    const QString thumbnails = mrl::thumbnailCacheFolder();
    // The thumbnails are only ever kept in a real folder of the user's own; another user's
    // folder (or a link) of that name in a shared /tmp is not ours to offer.
    if (!mrl::isOwnFolder(thumbnails))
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
