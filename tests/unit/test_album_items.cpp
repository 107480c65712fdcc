// Album items and the editor list: splitting items, the move and delete commands with their
// "does nothing" rules, and the album as the editor loads it.
#include <gtest/gtest.h>

#include <optional>

#include "services/album/AlbumItems.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

// Text without a bar is all caption and has an empty path. Since the first bar ends the path,
// captions may hold further bars, and an item joined by MakeItem splits back into the same two
// parts.
TEST(AlbumItem, SplitsAtTheFirstBarOnly) {
    struct Case {
        QString item, path, text;
    } const cases[] = {
        {"/a/pic/x.jpg|Море", "/a/pic/x.jpg", "Море"},
        {"/a/x.jpg|left | right|", "/a/x.jpg", "left | right|"},
        {"/a/x.jpg|", "/a/x.jpg", ""},
        {"no bar at all", "", "no bar at all"},
        {"|only caption", "", "only caption"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mrl::ItemPath(c.item), c.path) << c.item.toStdString();
        EXPECT_EQ(mrl::ItemText(c.item), c.text) << c.item.toStdString();
    }
    const QString joined = mrl::MakeItem("/a/b.jpg", "x|y||");
    EXPECT_EQ(joined, "/a/b.jpg|x|y||");
    EXPECT_EQ(mrl::ItemPath(joined), "/a/b.jpg");
    EXPECT_EQ(mrl::ItemText(joined), "x|y||");
}

enum class Command { Top, Up, Down, Bottom, Delete };

// One row of the table below. Selections count from 0, and -1 stands for no selection. As a
// result, -1 differs from nothing: the command did its work and left no item selected.
struct MoveCase {
    const char* name;
    Command command;
    int selected;
    QString expectedOrder;           // the items' letters afterwards
    std::optional<int> newSelection; // nothing: the command did nothing
};

class EditorListCommands : public ::testing::TestWithParam<MoveCase> {};

// Each case starts from a fresh list of four, so the cases do not depend on one another.
TEST_P(EditorListCommands, MoveAndSelectAsRuled) {
    const MoveCase& c = GetParam();
    mrl::AlbumItemModel list;
    // The letter is the path and the caption is empty, so ItemPath gives the letter back when the
    // order is read out below.
    list.setItems({"A|", "B|", "C|", "D|"});
    std::optional<int> result;
    switch (c.command) {
    case Command::Top:
        result = list.moveToTop(c.selected);
        break;
    case Command::Up:
        result = list.moveUp(c.selected);
        break;
    case Command::Down:
        result = list.moveDown(c.selected);
        break;
    case Command::Bottom:
        result = list.moveToBottom(c.selected);
        break;
    case Command::Delete:
        result = list.remove(c.selected);
        break;
    }
    QString order;
    for (const QString& item : list.items())
        order += mrl::ItemPath(item);
    EXPECT_EQ(order, c.expectedOrder);
    EXPECT_EQ(result, c.newSelection);
    // Comparing with the length of the string works because each path is a single letter; after a
    // delete both are 3.
    EXPECT_EQ(list.rowCount(), order.size());
}

// The edges are not symmetrical: Top on the first item counts as done and returns 0, while Up on
// the first, and Down or Bottom on the last, return nothing. Delete selects the item before the
// removed one, so 2 gives 1 and 0 gives -1. The names become part of the test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorListCommands,
    ::testing::Values(MoveCase{"TopNone", Command::Top, -1, "ABCD", std::nullopt},
                      MoveCase{"TopFirstStillCounts", Command::Top, 0, "ABCD", 0},
                      MoveCase{"TopMiddle", Command::Top, 2, "CABD", 0},
                      MoveCase{"TopLast", Command::Top, 3, "DABC", 0},
                      MoveCase{"UpNone", Command::Up, -1, "ABCD", std::nullopt},
                      MoveCase{"UpFirst", Command::Up, 0, "ABCD", std::nullopt},
                      MoveCase{"UpMiddle", Command::Up, 2, "ACBD", 1},
                      MoveCase{"UpLast", Command::Up, 3, "ABDC", 2},
                      MoveCase{"DownNone", Command::Down, -1, "ABCD", std::nullopt},
                      MoveCase{"DownFirst", Command::Down, 0, "BACD", 1},
                      MoveCase{"DownMiddle", Command::Down, 1, "ACBD", 2},
                      MoveCase{"DownLast", Command::Down, 3, "ABCD", std::nullopt},
                      MoveCase{"BottomNone", Command::Bottom, -1, "ABCD", std::nullopt},
                      MoveCase{"BottomFirst", Command::Bottom, 0, "BCDA", 3},
                      MoveCase{"BottomMiddle", Command::Bottom, 1, "ACDB", 3},
                      MoveCase{"BottomLast", Command::Bottom, 3, "ABCD", std::nullopt},
                      MoveCase{"DeleteNone", Command::Delete, -1, "ABCD", std::nullopt},
                      MoveCase{"DeleteFirstLeavesNoSelection", Command::Delete, 0, "BCD", -1},
                      MoveCase{"DeleteMiddle", Command::Delete, 2, "ABD", 1},
                      MoveCase{"DeleteLast", Command::Delete, 3, "ABC", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 0 is a valid selection in a filled list, so this checks the row against the list's size and
// not just against -1.
TEST(EditorList, CommandsOnAnEmptyListDoNothing) {
    mrl::AlbumItemModel list;
    EXPECT_EQ(list.moveToTop(0), std::nullopt);
    EXPECT_EQ(list.moveToBottom(0), std::nullopt);
    EXPECT_EQ(list.remove(0), std::nullopt);
}

// Entry 1 names a missing file and is skipped without ending the list, whereas the absent number 3
// ends it, so c.jpg is left out although it exists. The entries also cover a backslash in a path,
// a bare file name found in the pic folder, and an entry without Text, which gets an empty
// caption.
TEST(EditorLoad, TakesTheListWithCaptionsAndStopsAtTheFirstGap) {
    AlbumFolder album;
    const QString a = album.write("pic/a.jpg", "x");
    const QString b = album.write("pic/b.jpg", "x");
    album.write("pic/c.jpg", "x");
    album.write("mrl.lst", "[0]\r\nPath=pic\\a.jpg\r\nText=first | with bar\r\n"
                           "[1]\r\nPath=missing.jpg\r\nText=gone\r\n"
                           "[2]\r\nPath=b.jpg\r\n"
                           "[4]\r\nPath=c.jpg\r\nText=after the gap\r\n");
    EXPECT_EQ(mrl::loadAlbumItems(album.path()), QStringList({a + "|first | with bar", b + "|"}));
}

// The photo in pic is there on purpose: a list that yields nothing must not fall back to taking
// the folder's photos, as happens when there is no list.
TEST(EditorLoad, AListNamingNoExistingPhotoGivesAnEmptyAlbum) {
    AlbumFolder album;
    album.write("pic/a.jpg", "x");
    album.write("mrl.lst", "[0]\r\nPath=gone.jpg\r\n");
    EXPECT_TRUE(mrl::loadAlbumItems(album.path()).isEmpty());
}

// Covers a subfolder, an upper-case extension and the .jpeg and .bmp endings, while notes.txt must
// be left out. The comparison includes the order, with the subfolder's photo ahead of those
// directly in pic.
TEST(EditorLoad, WithoutAListEveryPhotoOfThePhotoFolderHasAnEmptyCaption) {
    AlbumFolder album;
    const QString sub = album.write("pic/2007/z.jpeg", "x");
    const QString a = album.write("pic/a.JPG", "x");
    const QString b = album.write("pic/b.bmp", "x");
    album.write("pic/notes.txt", "x");
    EXPECT_EQ(mrl::loadAlbumItems(album.path()), QStringList({sub + "|", a + "|", b + "|"}));
}

} // namespace
