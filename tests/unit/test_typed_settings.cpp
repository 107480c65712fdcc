// The typed settings on real settings files beside a test program file: each getter reads the
// key its setting is stored under, and each setter writes that key.
#include <gtest/gtest.h>

#include <optional>

#include <QFile>

#include "platform/AppError.h"
#include "services/ini/SettingsSnapshot.h"
#include "services/settings/Settings.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"
#include "support/FileBytes.h"

namespace {

using mrl::test::readBytes;

using mrl::PageLayout;
using mrl::Settings;
using mrl::StoredFont;
using mrl::test::AlbumFolder;

// Sets the two fields in which the Font lines below differ from a default StoredFont. The other
// numbers, -16777208, -11, d, 8 and 0, come from the defaults, so a changed default breaks the
// comparisons with arial().
StoredFont arial() {
    StoredFont font;
    font.charset = 204;
    font.name = QStringLiteral("Arial");
    return font;
}

// Differs in name and size from both the default font and arial(), so a getter that hands back its
// argument, or mixes the argument's fields into the result, is noticed.
StoredFont unusualFont() {
    StoredFont font;
    font.name = QStringLiteral("Unusual");
    font.setSize(30);
    return font;
}

// The arguments stand in the order of the keys in the file: Top, Bot, Lef, Cen, Nak, Txt. Lef is
// thus the outer margin and Cen the inner one.
PageLayout layoutOf(int top, int bottom, int outer, int inner, int overhang, int text) {
    PageLayout layout;
    layout.top = top;
    layout.bottom = bottom;
    layout.outer = outer;
    layout.inner = inner;
    layout.overhang = overhang;
    layout.text = text;
    return layout;
}

// Compares field by field; a field added to PageLayout must be added here too, or a difference in
// it goes unnoticed.
bool sameLayout(const PageLayout& a, const PageLayout& b) {
    return a.top == b.top && a.bottom == b.bottom && a.outer == b.outer && a.inner == b.inner &&
           a.overhang == b.overhang && a.text == b.text;
}

TEST(TypedSettings, EachGetterReadsItsOwnKey) {
    struct Case {
        const char* file;
        std::optional<bool> stayOnTop;
        std::optional<bool> extendedSelection;
        std::optional<StoredFont> captionFont; // read over unusualFont()
        PageLayout layout;
    };
    // In the third case Top is empty and Txt is no number, and both are read as 0, while the
    // missing Bot, Lef, Cen and Nak give 100, 40, 40 and 10. A bad layout number is thus not
    // treated like a missing one.
    const Case cases[] = {
        {"", std::nullopt, std::nullopt, std::nullopt, PageLayout{}},
        {"[Options]\r\nStayOnTop=1\r\nExtendedSel=0\r\n"
         "[Pic]\r\nFont=204,-16777208,-11,Arial,d,8,0\r\n"
         "Top=1\r\nBot=2\r\nLef=3\r\nCen=4\r\nNak=5\r\nTxt=6\r\n",
         true, false, arial(), layoutOf(1, 2, 3, 4, 5, 6)},
        {"[Options]\r\nStayOnTop=0\r\nExtendedSel=1\r\n[Pic]\r\nTop=\r\nTxt=x\r\n", false, true,
         std::nullopt, layoutOf(0, 100, 40, 40, 10, 0)},
        // Each setting is looked for in its own section only.
        {"[Pic]\r\nStayOnTop=1\r\nExtendedSel=1\r\n[Options]\r\nFont=204,-16777208,-11,Arial,d,8,"
         "0\r\nTop=1\r\n",
         std::nullopt, std::nullopt, std::nullopt, PageLayout{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AlbumFolder album;
        album.write("mrl.ini", c.file);
        EXPECT_EQ(Settings::storedStayOnTop(), c.stayOnTop);
        // A missing key and a stored 0 both give false here; storedStayOnTop() keeps them apart.
        EXPECT_EQ(Settings::stayOnTop(), c.stayOnTop.value_or(false));
        EXPECT_EQ(Settings::extendedSelection(), c.extendedSelection);
        // Without a Font key this overload returns nothing, not the font passed in; the snapshot
        // overload below returns a default StoredFont instead.
        EXPECT_EQ(Settings::captionFont(unusualFont()), c.captionFont);
        const mrl::SettingsSnapshot snapshot(SysDocs::SettingsFilePath());
        EXPECT_EQ(Settings::captionFont(snapshot), c.captionFont.value_or(StoredFont{}));
        EXPECT_TRUE(sameLayout(Settings::pageLayout(snapshot), c.layout));
    }
}

TEST(TypedSettings, GettersReadTheFileAtEveryCall) {
    AlbumFolder album;
    album.write("mrl.ini", "[Options]\r\nStayOnTop=1\r\n");
    EXPECT_TRUE(Settings::stayOnTop());
    // Both contents have the same length, so a check of the file's size would not reveal the
    // change.
    album.write("mrl.ini", "[Options]\r\nStayOnTop=0\r\n");
    EXPECT_FALSE(Settings::stayOnTop());
}

TEST(TypedSettings, BadFontNumberReachesTheCaller) {
    AlbumFolder album;
    album.write("mrl.ini", "[Pic]\r\nFont=204,red,-11,Arial,d,8,0\r\n");
    EXPECT_THROW(Settings::captionFont(unusualFont()), mrl::AppError);
    EXPECT_THROW(Settings::captionFont(mrl::SettingsSnapshot(SysDocs::SettingsFilePath())),
                 mrl::AppError);
}

// ExtendedSel is set after the font and must still land under [Options], ahead of [Pic]: a setter
// adds to the section that exists.
TEST(TypedSettings, SettersWriteTheKeysTheGettersRead) {
    AlbumFolder album;
    Settings::setStayOnTop(true);
    Settings::setCaptionFont(StoredFont{});
    Settings::setExtendedSelection(false);
    EXPECT_EQ(readBytes(album.file("mrl.ini")),
              QByteArray("[Options]\r\nStayOnTop=1\r\nExtendedSel=0\r\n"
                         "[Pic]\r\nFont=1,-16777208,-11,MS Sans Serif,d,8,0\r\n"));

    // Each value is the opposite of the one stored above, so a setter that kept the old entry
    // would fail.
    Settings::setStayOnTop(false);
    Settings::setExtendedSelection(true);
    Settings::setCaptionFont(arial());
    EXPECT_EQ(Settings::storedStayOnTop(), false);
    EXPECT_EQ(Settings::extendedSelection(), true);
    EXPECT_EQ(Settings::captionFont(unusualFont()), arial());
}

TEST(TypedSettings, LayoutEntriesNameTheKeysInFileOrder) {
    const auto entries = Settings::pageLayoutEntries(layoutOf(1, 2, 3, 4, 5, 6));
    const char* keys[] = {"Top", "Bot", "Lef", "Cen", "Nak", "Txt"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(entries[i].first, QLatin1String(keys[i]));
        // layoutOf got 1 to 6 in key order, so entry i must hold i + 1.
        EXPECT_EQ(entries[i].second, i + 1);
    }
    EXPECT_EQ(Settings::pageLayoutSection(), QStringLiteral("Pic"));
}

} // namespace
