// The viewer's enlarged view of a page's photo and the wallpaper popup.
#include "viewer/main.h"

// The full-screen window and the wallpaper come with their own windows and services.
void TfrmMRL::imgPicDblClick() {}
void TfrmMRL::imgPicMouseUp(Qt::MouseButton, QPoint) {}
void TfrmMRL::tbnFullLeftClick() {}
void TfrmMRL::tbnFullRightClick() {}
void TfrmMRL::pnnnCenterClick(int) {}
