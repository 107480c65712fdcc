// Lowering for name comparisons: only the capitals the album's Windows-1251 names can
// hold in the ranges A-Z and А-Я, so results match between systems.
#include "services/sysdocs/SysDocs.h"

namespace SysDocs {

QString LowerCaseRu(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered) {
        const char16_t code = c.unicode();
        const bool latinCapital = code >= u'A' && code <= u'Z';
        const bool russianCapital = code >= u'\u0410' && code <= u'\u042F';
        if (latinCapital || russianCapital)
            c = QChar(char16_t(code + 0x20));
    }
    return lowered;
}

} // namespace SysDocs
