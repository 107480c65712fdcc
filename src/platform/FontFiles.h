// The file a font face is drawn from on this machine, as fontconfig finds it: the same
// matching that gives Qt its faces, so the file is the one the captions are drawn with.
#pragma once

#include <QString>

namespace mrl {

// The file of the face of `family` in the given style, or empty when this machine has no face
// of that family (fontconfig would draw another family in its place). A family the font
// dialog names with its maker ("Family [Maker]") is looked up by its own name.
QString fontFileOf(const QString& family, bool bold, bool italic);

} // namespace mrl
