// Stand-in faces for the font names that stored albums ask for.
#include "services/page/FontSubstitutes.h"

#include <QFont>
#include <QString>

namespace mrl {

void registerFontSubstitutes() {
    // Liberation Sans has the metrics of Arial, so captions keep their width; without a
    // substitute, fontconfig would pick an arbitrary face for these names.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comfortaa"));
}

} // namespace mrl
