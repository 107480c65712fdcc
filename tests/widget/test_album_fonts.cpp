// The fonts a portable album carries draw what people put into names and captions: Cyrillic
// and emoji, on a system that has no faces of its own for them.
#include <gtest/gtest.h>

#include <QDir>
#include <QRawFont>

namespace {

TEST(AlbumFonts, SomeFaceOfTheAlbumDrawsEachCharacter) {
#ifndef MRL_ALBUM_FONTS_DIR
    FAIL() << "this build makes no portable album, so its fonts cannot be checked";
#else
    const QDir fonts(QStringLiteral(MRL_ALBUM_FONTS_DIR));
    const QStringList files = fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no fonts in " << MRL_ALBUM_FONTS_DIR;
    QList<QRawFont> faces;
    for (const QString& file : files)
        faces.append(QRawFont(fonts.filePath(file), 16));
    const struct {
        const char* what;
        char32_t character;
    } cases[] = {
        {"Cyrillic Ж", U'Ж'},
        {"party popper", U'\U0001F389'},
        {"water wave", U'\U0001F30A'},
        {"cat", U'\U0001F408'},
        {"waving hand", U'\U0001F44B'},
        {"red heart", U'\u2764'},
        {"smiling face", U'\U0001F60A'},
    };
    for (const auto& c : cases) {
        bool drawn = false;
        for (const QRawFont& face : faces)
            drawn = drawn || (face.isValid() && face.supportsCharacter(uint(c.character)));
        EXPECT_TRUE(drawn) << c.what << " is drawn by none of " << files.join(", ").toStdString();
    }
#endif
}

} // namespace
