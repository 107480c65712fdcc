// The album's pages: composing the current page, the page commands and the slide show.
#include "viewer/main.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "platform/AppError.h"
#include "services/album/AlbumWriteGuard.h"
#include "services/page/PageComposer.h"
#include "services/page/PagePrefetcher.h"
#include "services/page/SkinFiles.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/BusyCursor.h"

QSize TfrmMRL::pageSize() const {
    // The window fills its screen; its layout may not have that size yet during start-up.
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = where != nullptr ? where->geometry().size() : size();
    return {screenSize.width(), screenSize.height() - tbrTools->sizeHint().height()};
}

mrl::PageRequest TfrmMRL::pageRequest(const QString& leftPath, const QString& rightPath,
                                      int position) const {
    mrl::PageRequest request;
    request.appDir = SysDocs::AppDir();
    request.settingsFile = SysDocs::SettingsFilePath();
    request.size = pageSize();
    request.leftPath = leftPath;
    request.rightPath = rightPath;
    request.currentPage = position;
    request.devicePixelRatio = imgPic->devicePixelRatioF();
    return request;
}

void TfrmMRL::ComposePage(const QString& leftPath, const QString& rightPath) {
    const QString appDir = SysDocs::AppDir();
    // The whole album gone (a stick pulled out) is said, rather than a turn that does nothing;
    // the page shown stays.
    if (!QFileInfo(appDir).isDir())
        throw mrl::AppError(mrl::albumFolderGoneForPagesText(appDir));
    if (!mrl::skinIsComplete(appDir))
        return; // no page without the whole skin, and no message either
    mrl::ui::BusyCursor busy;
    prefetchDelay_->start();
    const mrl::PageRequest request = pageRequest(leftPath, rightPath, CurrentPage);
    // A page prepared from the same files is the page composing would give.
    const std::optional<QImage> prepared = prefetcher_->take(request);
    prefetcher_->clear(); // the neighbours of the page before
    if (prepared) {
        imgPic->setPage(*prepared);
        shownPhotos_ = {leftPath, rightPath};
        shownPagePosition_ = CurrentPage;
    } else if (composer_->compose(request)) {
        imgPic->setPage(composer_->page());
        shownPhotos_ = {leftPath, rightPath};
        shownPagePosition_ = CurrentPage;
    }
}

void TfrmMRL::preparePagesAround() {
    if (photoPaths_.isEmpty() || quitRequested_)
        return;
    // The page on screen comes first: at start-up the neighbours would otherwise be decoded
    // while the window is still being shown.
    if (isVisible() && !isMinimized() && imgPic->pageAwaitsPaint()) {
        prepareAfterPaint_ = true;
        return;
    }
    prepareAfterPaint_ = false;
    const auto pageAt = [this](int position) {
        const QString right =
            position + 1 < photoPaths_.size() ? photoPaths_.value(position + 1) : QString();
        return pageRequest(photoPaths_.value(position), right, position);
    };
    std::vector<mrl::PageRequest> forward, back;
    if (CurrentPage < lastPagePosition())
        forward.push_back(pageAt(CurrentPage + 2));
    else if (tmrSlide->isActive())
        forward.push_back(pageAt(0)); // where the show goes after the last page
    if (CurrentPage > 0)
        back.push_back(pageAt(CurrentPage - 2));
    // The page the user is heading for first; the other one after it, given up at once when
    // the user turns on.
    std::vector<mrl::PageRequest>& first = turnDirection_ < 0 ? back : forward;
    std::vector<mrl::PageRequest>& second = turnDirection_ < 0 ? forward : back;
    first.insert(first.end(), second.begin(), second.end());
    prefetcher_->prepare(first);
}

bool TfrmMRL::pagesPrepared() const {
    return !prefetchDelay_->isActive() && !prepareAfterPaint_ && prefetcher_->idle();
}

void TfrmMRL::ShowCurrentPage() {
    const bool hasRightPhoto = CurrentPage + 1 < photoPaths_.size();
    ComposePage(photoPaths_.value(CurrentPage),
                hasRightPhoto ? photoPaths_.value(CurrentPage + 1) : QString());
    lblPicInfo->setText(PageStatusText());
}

QString TfrmMRL::PageStatusText() const {
    const int count = static_cast<int>(photoPaths_.size());
    return QStringLiteral(" Количество фоток: %1; страница %2 из %3 ")
        .arg(count)
        .arg(CurrentPage / 2 + 1)
        .arg((count + 1) / 2);
}

int TfrmMRL::lastPagePosition() const {
    const int count = static_cast<int>(photoPaths_.size());
    return count % 2 == 0 ? count - 2 : count - 1;
}

void TfrmMRL::SetNavigationEnabled(bool enabled) {
    for (QAction* control :
         {tbnFirst, tbnPrev, tbnNext, tbnLast, mnnFirst, mnnPrev, mnnNext, mnnLast})
        control->setEnabled(enabled);
}

void TfrmMRL::UpdateNavigation() {
    SetNavigationEnabled(true);
    if (CurrentPage == 0)
        for (QAction* control : {tbnFirst, tbnPrev, mnnFirst, mnnPrev})
            control->setEnabled(false);
    if (CurrentPage == lastPagePosition())
        for (QAction* control : {tbnNext, tbnLast, mnnNext, mnnLast})
            control->setEnabled(false);
}

void TfrmMRL::showPageAfterTurn() {
    ShowCurrentPage();
    if (!tmrSlide->isActive())
        UpdateNavigation();
}

void TfrmMRL::tbnFirstClick() {
    turnDirection_ = 1;
    CurrentPage = 0;
    showPageAfterTurn();
}

void TfrmMRL::tbnPrevClick() {
    turnDirection_ = -1;
    CurrentPage = std::max(0, CurrentPage - 2);
    showPageAfterTurn();
}

void TfrmMRL::tbnNextClick() {
    turnDirection_ = 1;
    if (CurrentPage < lastPagePosition())
        CurrentPage += 2;
    showPageAfterTurn();
}

void TfrmMRL::tbnLastClick() {
    turnDirection_ = -1;
    CurrentPage = lastPagePosition();
    showPageAfterTurn();
}

void TfrmMRL::tbnSlideClick() {
    const bool showing = tbnSlide->isChecked();
    if (showing)
        SetNavigationEnabled(false);
    else
        UpdateNavigation();
    if (showing)
        tmrSlide->start(); // a full interval before the first turn
    else
        tmrSlide->stop();
}

void TfrmMRL::mnnSlideClick() {
    tbnSlide->setChecked(!tbnSlide->isChecked());
    tbnSlideClick();
}

void TfrmMRL::tmrSlideTimer() {
    if (photoPaths_.isEmpty())
        return; // an album emptied by the editor: the program is ending
    if (CurrentPage == lastPagePosition())
        tbnFirstClick();
    else
        tbnNextClick();
}
