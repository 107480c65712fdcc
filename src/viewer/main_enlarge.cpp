// The viewer's enlarged view of a page's photo and the wallpaper popup.
#include "viewer/main.h"

#include <QCursor>
#include <QMenu>

#include "services/view/EnlargedPhoto.h"
#include "services/sysdocs/SysDocs.h"
#include "ui/BusyCursor.h"
#include "viewer/full_scr.h"

namespace {

// The shown page's photo on `side` (0 left, 1 right), or nothing when it has none there.
std::optional<QString> pagePhoto(const std::array<QString, 2>& shown, int side) {
    if (side < 0 || side > 1 || shown[side].isEmpty())
        return std::nullopt;
    return shown[side];
}

} // namespace

std::optional<QString> TfrmMRL::photoOfHalfAt(QPoint position) const {
    const std::optional<int> side = mrl::pageHalfAt(imgPic->size(), position);
    if (!side)
        return std::nullopt;
    std::optional<QString> photo = pagePhoto(shownPhotos_, *side);
    if (!photo || mrl::isPlaceholderPhoto(*photo))
        return std::nullopt;
    return photo;
}

void TfrmMRL::enlargePagePhoto(int side) {
    const std::optional<QString> photo = pagePhoto(shownPhotos_, side);
    makeOtherWindows();
    if (!photo || !frmFullScr_)
        return;
    const int index = shownPagePosition_ + side;
    if (photoPaths_.value(index) == *photo)
        enlargeAlbumPhoto(index);
    else
        frmFullScr_->showPhoto(*photo); // a page no longer in the album: that photo alone
}

void TfrmMRL::enlargeAlbumPhoto(int index) {
    const int lastShown = frmFullScr_->showAlbumPhoto(photoPaths_, index);
    if (lastShown == index)
        return; // the person stayed with this photo: the book stays as it is
    // The book turns to where the person went, as the page commands turn it.
    const int page = lastShown - lastShown % 2;
    if (page == CurrentPage && page == shownPagePosition_)
        return;
    CurrentPage = page;
    showPageAfterTurn();
}

void TfrmMRL::imgPicDblClick() {
    // The double click carries no position: the mouse is still where it happened.
    const QPoint position = imgPic->mapFromGlobal(QCursor::pos());
    if (photoOfHalfAt(position))
        enlargePagePhoto(*mrl::pageHalfAt(imgPic->size(), position));
}

void TfrmMRL::imgPicMouseUp(Qt::MouseButton button, QPoint position) {
    if (button != Qt::RightButton)
        return;
    if (const std::optional<QString> photo = photoOfHalfAt(position)) {
        wallpaperPhotoPath_ = *photo;
        pmnWork->popup(imgPic->mapToGlobal(position));
    }
}

void TfrmMRL::tbnFullLeftClick() {
    enlargePagePhoto(0);
}

void TfrmMRL::tbnFullRightClick() {
    enlargePagePhoto(1);
}

void TfrmMRL::pnnnCenterClick(mrl::WallpaperMode wallpaperMode) {
    mrl::ui::BusyCursor busy;
    SysDocs::SetDesktopWallpaper(wallpaperPhotoPath_, wallpaperMode);
}
