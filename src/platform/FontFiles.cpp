/*
 * Asks fontconfig for the face that best matches a family, weight and slant, then accepts the
 * answer only if it carries the requested family name. The patterns are owned by smart pointers,
 * so every early return frees them.
 */
#include "platform/FontFiles.h"

#include <memory>

#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

namespace mrl {

namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

QString stringOf(const FcChar8* value) {
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

} // namespace

QString fontFileOf(const QString& family, bool bold, bool italic) {
    // Cuts a bracketed part at the end only: "Courier [Adobe]" becomes "Courier", and a name made
    // of brackets alone becomes empty.
    static const QRegularExpression maker(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    const QString name = QString(family).remove(maker).trimmed();
    if (name.isEmpty())
        return QString();
    const QByteArray utf8 = name.toUtf8();
    const Pattern wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been done on the pattern first.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
    if (!found)
        return QString();
    // fontconfig always answers with some face: only one of the family itself counts.
    bool sameFamily = false;
    FcChar8* value = nullptr;
    // A face can list several family names, for example in different languages, so each is
    // compared.
    for (int n = 0; FcPatternGetString(found.get(), FC_FAMILY, n, &value) == FcResultMatch; ++n)
        sameFamily = sameFamily || stringOf(value).compare(name, Qt::CaseInsensitive) == 0;
    if (!sameFamily || FcPatternGetString(found.get(), FC_FILE, 0, &value) != FcResultMatch)
        return QString();
    // The string belongs to the found pattern and is copied before that is freed.
    return stringOf(value);
}

} // namespace mrl
