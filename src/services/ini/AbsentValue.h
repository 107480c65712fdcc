// The text a lookup of the settings file or the album list gives for a key the file does not
// hold. A value that reads back as exactly this text counts as absent too.
#pragma once

#include <QString>

namespace mrl {

inline const QString kAbsentValue = QStringLiteral("ERROR");

} // namespace mrl
