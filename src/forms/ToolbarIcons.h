// Pictures of the viewer's tool-bar buttons.
#pragma once

#include <QIcon>

namespace mrl::forms {

// Number of tool-bar pictures; the indices are those of the tool-bar table (0 first page,
// 1 previous, 2 next, 3 last, 4 and 5 enlarge the left and right photo, 6 editor, 7 about,
// 8 minimise, 9 exit, 10 slide show, 11 help).
inline constexpr int kToolbarIconCount = 12;

// The picture for a tool-bar index: the desktop theme's icons when the theme has every one we
// would ask it for, so that the bar stays of one style; otherwise our own drawings, 16 x 16 and
// 32 x 32. Enlarging a photo has no theme icon and always uses ours. An index out of range
// gives a null icon.
QIcon toolbarIcon(int index);

// Always our own drawing for the index (null out of range).
QIcon ownToolbarIcon(int index);

} // namespace mrl::forms
