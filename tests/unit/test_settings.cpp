// The settings routines and the album list routines of SysDocs on real files beside a
// test program file.
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

#include <QFile>

#include "platform/AppError.h"
#include "platform/ProgramFile.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"
#include "support/FileBytes.h"

namespace {

using mrl::test::readBytes;

using mrl::FontPitch;
using mrl::StoredFont;
using mrl::test::AlbumFolder;
using mrl::test::AsOrdinaryUser;

// The literals here hold Cyrillic, Japanese and emoji as UTF-8, so they are decoded explicitly.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A font that differs from StoredFont{} in charset, colour, name, pitch, size and style. Used as
// the starting value it shows whether a read touched the font at all; used as the value written it
// shows a field lost on the way to the file and back.
StoredFont unusualFont() {
    StoredFont font;
    font.charset = 0;
    font.color = 0x00112233;
    font.name = u("Unusual");
    font.pitch = FontPitch::Fixed;
    font.setSize(30);
    font.style = 6;
    return font;
}

TEST(SettingsFile, IsTheProgramFileWithTheExtensionIni) {
    const struct {
        const char* program;
        const char* settings;
    } cases[] = {
        {"/x/mrl.bin", "/x/mrl.ini"}, {"/x/mrl", "/x/mrl.ini"},       {"/x.y/mrl", "/x.y/mrl.ini"},
        {"/x/a.b.c", "/x/a.b.ini"},   {"/x/Фото.exe", "/x/Фото.ini"},
    };
    // Only a dot in the last path component counts, and only the last one there: "/x.y/mrl" gains
    // ".ini" after "mrl", while "/x/a.b.c" loses just ".c" and becomes "/x/a.b.ini".
    for (const auto& c : cases) {
        mrl::setProgramFilePathForTesting(u(c.program));
        EXPECT_EQ(SysDocs::SettingsFilePath(), u(c.settings));
    }
    // The path outlives the calls above, so the last case's program must not stay set for the
    // tests that follow.
    mrl::setProgramFilePathForTesting(QString());
}

TEST(SettingsFile, MissingFileGivesNothing) {
    AlbumFolder album;
    // The starting values are the opposite of what is expected: a failed integer or boolean read
    // must still overwrite its output with 0 or false, whereas a failed font read must leave the
    // font as it was.
    int number = 99;
    bool flag = true;
    StoredFont font = unusualFont();
    EXPECT_TRUE(SysDocs::SettingIsMissing(u("Options"), u("StayOnTop")));
    EXPECT_FALSE(SysDocs::ReadSettingInt(u("Pic"), u("Top"), number));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(SysDocs::ReadSettingBool(u("Options"), u("StayOnTop"), flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(SysDocs::ReadSettingFont(u("Pic"), u("Font"), font));
    EXPECT_EQ(font, unusualFont());
    // Reading and testing for presence must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(SysDocs::SettingsFilePath()));
}

TEST(SettingsFile, ReadsIntegersAndBooleans) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        bool found;
        int value;
    };
    // The columns found and value are independent: a key in the wrong letter case gives found =
    // false and yet its value 1. Text that is no number reads as 0 but counts as found, and both
    // "0x1A" and "$10" are taken as hexadecimal, giving 26 and 16.
    const Case cases[] = {
        {"[Pic]\r\nTop=25\r\n", "Pic", "Top", true, 25},
        {"[Pic]\r\nTop=\r\n", "Pic", "Top", true, 0},
        {"[Pic]\r\nTop=abc\r\n", "Pic", "Top", true, 0},
        {"[Pic]\r\nTop=-5\r\n", "Pic", "Top", true, -5},
        {"[Pic]\r\nTop=0x1A\r\n", "Pic", "Top", true, 26},
        {"[Pic]\r\nTop=$10\r\n", "Pic", "Top", true, 16},
        {"[Options]\r\nStayOnTop=2\r\n", "Options", "StayOnTop", true, 2},
        {"[Options]\r\nStayOnTop=yes\r\n", "Options", "StayOnTop", true, 0},
        {"[Options]\r\nStayOnTop=ERROR\r\n", "Options", "StayOnTop", true, 0},
        // Read regardless of letter case, but found only when spelled exactly.
        {"[options]\r\nStayOnTop=1\r\n", "Options", "StayOnTop", false, 1},
        {"[Options]\r\nstayontop=1\r\n", "Options", "StayOnTop", false, 1},
        // The exact section exists, but its keys are listed from the first one of the name.
        {"[options]\r\n[Options]\r\nStayOnTop=1\r\n", "Options", "StayOnTop", false, 0},
        {"[Options]\r\nOther=1\r\n", "Options", "StayOnTop", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AlbumFolder album;
        album.write("mrl.ini", c.file);
        int number = 99;
        // Starts as the opposite of the expected flag, so a read that leaves it alone fails. For
        // value 2 it starts false and must become true, since any number other than 0 counts as
        // true.
        bool flag = c.value == 0;
        EXPECT_EQ(SysDocs::ReadSettingInt(u(c.section), u(c.key), number), c.found);
        EXPECT_EQ(number, c.value);
        EXPECT_EQ(SysDocs::ReadSettingBool(u(c.section), u(c.key), flag), c.found);
        EXPECT_EQ(flag, c.value != 0);
        EXPECT_EQ(SysDocs::SettingIsMissing(u(c.section), u(c.key)), !c.found);
    }
}

TEST(SettingsFile, PresenceTestComparesExactSpelling) {
    AlbumFolder album;
    album.write("mrl.ini", "[Options]\r\nStayOnTop=1\r\n[pic]\r\nTop=1\r\n");
    // Section and key must both match exactly, and within the same section: "Options"/"Top" is
    // missing although "Top" exists under "pic".
    const struct {
        const char* section;
        const char* key;
        bool missing;
    } cases[] = {
        {"Options", "StayOnTop", false}, {"options", "StayOnTop", true},
        {"Options", "stayontop", true},  {"Pic", "Top", true},
        {"pic", "Top", false},           {"pic", "TOP", true},
        {"Options", "Top", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SysDocs::SettingIsMissing(u(c.section), u(c.key)), c.missing)
            << c.section << "/" << c.key;
}

TEST(SettingsFile, ReadsTheFont) {
    StoredFont pitched = StoredFont{};
    pitched.pitch = FontPitch::Fixed; // "q" keeps the pitch the font had
    // What a list of only two fields gives: in "204,255" the first goes to the charset and the
    // last to the style, although the second place of a full list holds the colour. Everything
    // else takes its default, not the value the font had before.
    StoredFont short204;
    short204.charset = 204;
    short204.style = 255;
    struct Case {
        const char* file;
        bool found;
        StoredFont expected;
    };
    const Case cases[] = {
        {"[Pic]\r\nFont=1,-16777208,-11,MS Sans Serif,d,8,0\r\n", true, StoredFont{}},
        {"[Pic]\r\nFont=\r\n", true, StoredFont{}},
        {"[Pic]\r\nFont=204,255\r\n", true, short204},
        {"[Pic]\r\nFont=1,-16777208,-11,MS Sans Serif,q,8,0\r\n", true, pitched},
        {"[pic]\r\nfont=\r\n", true, StoredFont{}},
        {"[Pic]\r\nFont=ERROR\r\n", false, unusualFont()},
        {"[Pic]\r\nTop=1\r\n", false, unusualFont()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AlbumFolder album;
        album.write("mrl.ini", c.file);
        // Starting from the unusual font tells the outcomes apart: an empty value counts as found
        // and resets the font to the default, while "ERROR" counts as not found and leaves it
        // alone. Its fixed pitch is also what the "q" case keeps.
        StoredFont font = unusualFont();
        EXPECT_EQ(SysDocs::ReadSettingFont(u("Pic"), u("Font"), font), c.found);
        EXPECT_EQ(font, c.expected);
    }
}

TEST(SettingsFile, BadFontNumberReachesTheCaller) {
    AlbumFolder album;
    album.write("mrl.ini", "[Pic]\r\nFont=204,red,-11,Arial,d,8,0\r\n");
    StoredFont font = unusualFont();
    try {
        SysDocs::ReadSettingFont(u("Pic"), u("Font"), font);
        ADD_FAILURE() << "no error";
    } catch (const mrl::AppError& error) {
        EXPECT_EQ(error.text(), u("'red' is not a valid integer value"));
    }
    // Fields are stored one by one as they are parsed, so the charset 204 is already in the font
    // when "red" throws. The later fields keep their old values: a caller that catches the error
    // holds a partly changed font.
    StoredFont expected = unusualFont();
    expected.charset = 204;
    EXPECT_EQ(font, expected);
}

TEST(SettingsFile, WritesBooleansAndFonts) {
    AlbumFolder album;
    SysDocs::WriteSettingBool(u("Options"), u("StayOnTop"), true);
    SysDocs::WriteSettingFont(u("Pic"), u("Font"), StoredFont{});
    SysDocs::WriteSettingBool(u("Options"), u("ExtendedSel"), false);
    // The third write adds its key at the end of the existing [Options] section, before [Pic],
    // instead of opening a second section at the end of the file.
    EXPECT_EQ(readBytes(album.file("mrl.ini")),
              QByteArray("[Options]\r\nStayOnTop=1\r\nExtendedSel=0\r\n"
                         "[Pic]\r\nFont=1,-16777208,-11,MS Sans Serif,d,8,0\r\n"));

    SysDocs::WriteSettingBool(u("Options"), u("StayOnTop"), false);
    SysDocs::WriteSettingFont(u("Pic"), u("Font"), unusualFont());
    // Starts true, so the false below can only come from the file, where it replaced the earlier
    // 1.
    bool flag = true;
    StoredFont font;
    EXPECT_TRUE(SysDocs::ReadSettingBool(u("Options"), u("StayOnTop"), flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(SysDocs::ReadSettingFont(u("Pic"), u("Font"), font));
    EXPECT_EQ(font, unusualFont());
}

// A face named in a script Windows-1251 lacks is stored: the settings file becomes UTF-8 and
// keeps its other settings; a Cyrillic name keeps the file in Windows-1251.
TEST(SettingsFile, FontNamesInAnyScriptAreStored) {
    const struct {
        const char* face;
        bool utf8;
    } cases[] = {{"Шрифт Кириллица", false}, {"Noto Sans CJK 日本語", true}, {"Emoji 🎉", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        AlbumFolder album;
        album.write("mrl.ini", "[Options]\r\nStayOnTop=1\r\n");
        StoredFont chosen = unusualFont();
        chosen.name = u(c.face);
        SysDocs::WriteSettingFont(u("Pic"), u("Font"), chosen);
        // The three bytes are the UTF-8 byte order mark. It appears only when the name needs it,
        // so a Cyrillic name must leave the file without one.
        EXPECT_EQ(readBytes(album.file("mrl.ini")).startsWith("\xEF\xBB\xBF"), c.utf8);
        StoredFont font;
        EXPECT_TRUE(SysDocs::ReadSettingFont(u("Pic"), u("Font"), font));
        EXPECT_EQ(font, chosen);
        // The setting written before the change of encoding must still be readable after it.
        bool onTop = false;
        EXPECT_TRUE(SysDocs::ReadSettingBool(u("Options"), u("StayOnTop"), onTop));
        EXPECT_TRUE(onTop);
    }
}

TEST(SettingsFile, FailedWriteKeepsTheOldFile) {
    AlbumFolder album;
    const QByteArray old = "[Options]\r\nStayOnTop=0\r\n";
    const QString path = album.write("mrl.ini", old);
    // No switch to an ordinary user here, so the write has to be refused even when the tests run
    // as root, whom the permission bits alone would not stop.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    try {
        SysDocs::WriteSettingBool(u("Options"), u("StayOnTop"), true);
        ADD_FAILURE() << "no error";
    } catch (const mrl::AppError& error) {
        EXPECT_EQ(error.text(), u("Unable to write to ") + path);
    }
    // The old contents must be whole, so a refused write may not empty the file first.
    EXPECT_EQ(readBytes(path), old);
}

TEST(ListFile, ReadsValuesWithTheSentinel) {
    AlbumFolder album;
    // Windows-1251 bytes: the caption is "В кавычках" in quotes.
    const QString list = album.write("mrl.lst", "[0]\r\n"
                                                "Path=pic\\a.jpg\r\n"
                                                "Text=\"\xC2 \xEA\xE0\xE2\xFB\xF7\xEA\xE0\xF5\"\r\n"
                                                "[1]\r\n"
                                                "Path=b.jpg\r\n"
                                                "Text=\r\n"
                                                "[2]\r\n"
                                                "Path=ERROR\r\n"
                                                "Text=error\r\n");
    // "ERROR" in capitals doubles as the answer for a missing value, so a stored "ERROR" is
    // reported as not found, while "error" is an ordinary value. An empty value is found, and
    // quotes around a caption are kept as part of it.
    const struct {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"0", "Path", true, "pic\\a.jpg"}, {"0", "Text", true, "\"В кавычках\""},
        {"1", "Text", true, ""},           {"1", "Missing", false, "ERROR"},
        {"2", "Path", false, "ERROR"},     {"2", "Text", true, "error"},
        {"3", "Path", false, "ERROR"},
    };
    for (const auto& c : cases) {
        // A failed read must replace this with "ERROR", unlike a font read, which leaves its
        // output alone.
        QString value = u("unchanged");
        EXPECT_EQ(SysDocs::ReadListValue(list, u(c.section), u(c.key), value), c.found)
            << c.section << "/" << c.key;
        EXPECT_EQ(value, u(c.value));
    }
    QString value;
    EXPECT_FALSE(SysDocs::ReadListValue(album.file("none.lst"), u("0"), u("Path"), value));
    EXPECT_EQ(value, u("ERROR"));
}

// An album saved after a larger one: emptied first, then written section by section.
TEST(ListFile, SaveSequenceWritesOnlyTheNewAlbum) {
    AlbumFolder album;
    const QString list = album.file("mrl.lst");
    // Leaves sections 0 to 4. The new album has only 0 to 2, so without the emptying below,
    // sections 3 and 4 would survive as old pictures.
    for (int n = 0; n < 5; ++n)
        SysDocs::WriteListValue(list, QString::number(n), u("Path"), u("old.jpg"));

    SysDocs::CreateEmptyFile(list);
    EXPECT_EQ(readBytes(list), QByteArray());
    SysDocs::WriteListValue(list, u("Info"), u("Program"), u("Marivell v2.1"));
    for (int n = 0; n < 3; ++n) {
        SysDocs::WriteListValue(list, QString::number(n), u("Path"),
                                QStringLiteral("pic\\%1.jpg").arg(n));
        // A null string still has to write the line "Text=", so that the key is found with an
        // empty value when the album is read back.
        SysDocs::WriteListValue(list, QString::number(n), u("Text"),
                                n == 1 ? QString() : u("Фото"));
    }
    EXPECT_EQ(readBytes(list), QByteArray("[Info]\r\nProgram=Marivell v2.1\r\n"
                                          "[0]\r\nPath=pic\\0.jpg\r\nText=\xD4\xEE\xF2\xEE\r\n"
                                          "[1]\r\nPath=pic\\1.jpg\r\nText=\r\n"
                                          "[2]\r\nPath=pic\\2.jpg\r\nText=\xD4\xEE\xF2\xEE\r\n"));
}

// A Windows-1251 file given text outside the code page turns into UTF-8 behind its mark: the
// text is stored whole and every line already in the file keeps its text.
TEST(ListFile, TextOutsideWindows1251TurnsTheFileIntoUtf8) {
    AlbumFolder album;
    const QString list =
        album.write("mrl.lst", "; \xEC\xEE\xE9\r\n[0]\r\nPath=a.jpg\r\nText=\xCC\xEE\xF0\xE5\r\n");
    // One write converts the whole file: the comment line and the old caption, stored as
    // Windows-1251 bytes, must come out as the same text in UTF-8.
    SysDocs::WriteListValue(list, u("1"), u("Text"), u("Море 🌊 北京"));
    EXPECT_EQ(readBytes(list), QStringLiteral("\uFEFF; мой\r\n[0]\r\nPath=a.jpg\r\nText=Море\r\n"
                                              "[1]\r\nText=Море 🌊 北京\r\n")
                                   .toUtf8());
    QString value;
    ASSERT_TRUE(SysDocs::ReadListValue(list, u("1"), u("Text"), value));
    EXPECT_EQ(value, u("Море 🌊 北京"));
    // An entry from before the conversion reads back correctly only if it was converted and is now
    // decoded as UTF-8.
    ASSERT_TRUE(SysDocs::ReadListValue(list, u("0"), u("Text"), value));
    EXPECT_EQ(value, u("Море"));
}

TEST(CreateEmptyFile, CreatesOrTruncates) {
    AlbumFolder album;
    const QString existing = album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\n");
    // An existing file loses its contents, and the call below has to create a file that was not
    // there.
    SysDocs::CreateEmptyFile(existing);
    EXPECT_EQ(readBytes(existing), QByteArray());
    SysDocs::CreateEmptyFile(album.file("new.lst"));
    EXPECT_EQ(readBytes(album.file("new.lst")), QByteArray());
}

TEST(CreateEmptyFile, FailureNamesTheFileAndTheSystemError) {
    struct Case {
        const char* name;
        const char* file;
        bool readOnly;
        bool asOrdinaryUser;
        bool exists;
        const char* systemText;
    };
    // The flags set up each failure: readOnly takes write permission from the file, asOrdinaryUser
    // gives up root's rights for the call, and exists says whether the file is there beforehand,
    // and so whether it must keep its contents or stay absent.
    const Case cases[] = {
        {"missing folder", "missing/mrl.lst", false, false, false, "No such file or directory"},
        {"read-only file", "mrl.lst", true, false, true, "Permission denied"},
        // Root's file written as an ordinary user: only root can set it up.
        {"another user's file", "mrl.lst", false, true, true, "Permission denied"},
        {"new file in a read-only folder", "locked/mrl.lst", false, true, false,
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This case needs a file owned by somebody else. Without root the test would own the file
        // it makes, the call would succeed and the expected error would not come, so the case is
        // skipped.
        const bool anotherUsersFile = c.asOrdinaryUser && c.exists;
        if (anotherUsersFile && !mrl::test::runsAsRoot())
            continue;
        AlbumFolder album;
        const QString path = album.file(c.file);
        if (c.exists)
            album.write(c.file, "keep");
        // Permissions are set only after the file has been written, since the setup itself needs
        // write access.
        if (c.readOnly) {
            ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
        }
        if (QString::fromUtf8(c.file).startsWith(u("locked"))) {
            album.makeFolder("locked");
            // Nobody but root can create an entry in a folder with mode 0555, which is why this
            // case also runs as an ordinary user.
            ASSERT_EQ(chmod(QFile::encodeName(album.file("locked")).constData(), 0555), 0);
        }
        try {
            // Declared inside the try block, so that leaving it by the exception destroys the
            // object before the handler and the checks below run. It is filled only after the
            // setup, which may need root's rights.
            std::optional<AsOrdinaryUser> user;
            if (c.asOrdinaryUser)
                user.emplace();
            SysDocs::CreateEmptyFile(path);
            ADD_FAILURE() << "no error";
        } catch (const mrl::AppError& error) {
            EXPECT_TRUE(error.text().contains(path)) << error.text().toStdString();
            EXPECT_TRUE(error.text().contains(u(c.systemText))) << error.text().toStdString();
        }
        // A failure may neither empty a file that was there nor leave a new one behind.
        if (c.exists) {
            EXPECT_EQ(readBytes(path), QByteArray("keep"));
        } else {
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

} // namespace
