// Reading the album list: resolution of stored paths, gaps, missing photos and captions.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "services/album/AlbumList.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

// One entry the reader must return. The section number is compared too, so skipped entries must
// not renumber later ones: with sections 0 to 3 unusable, the photo of section 4 is still expected
// as 4.
struct ExpectedEntry {
    int section;
    QString path; // below the album folder
    QString caption;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// just letters, digits and underscores.
struct ListCase {
    const char* name;
    QStringList photos; // files below the album folder
    QByteArray list;    // contents of mrl.lst; empty for no file
    QList<ExpectedEntry> expected;
};

class ReadAlbumListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadAlbumListTable, FindsThePhotosInListOrder) {
    const ListCase& c = GetParam();
    AlbumFolder album;
    for (const QString& photo : c.photos)
        album.write(photo, "x");
    // No file is written for an empty value, so NoListFile covers an album without a list rather
    // than one with an empty list.
    if (!c.list.isEmpty())
        album.write(QStringLiteral("mrl.lst"), c.list);
    // Reading without captions must give the same sections and paths; just the caption differs and
    // comes back empty.
    for (const bool withCaptions : {true, false}) {
        const QList<mrl::AlbumListEntry> entries = mrl::readAlbumList(album.path(), withCaptions);
        ASSERT_EQ(entries.size(), c.expected.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].section, c.expected[i].section);
            EXPECT_EQ(entries[i].path, album.file(c.expected[i].path));
            EXPECT_EQ(entries[i].caption, withCaptions ? c.expected[i].caption : QString());
        }
    }
}

// A section without a Text key is expected to give the caption "ERROR", while "Text=" gives an
// empty one. A relative value is tried below pic first and below the album folder second: for
// "pic\a.jpg", with both pic/a.jpg and pic/pic/a.jpg on disk, pic/pic/a.jpg is expected. A missing
// section or the value ERROR ends the list: with sections 0, 1 and 3, section 3 is not reached. A
// value that names no photo file is merely skipped.
INSTANTIATE_TEST_SUITE_P(
    List, ReadAlbumListTable,
    ::testing::Values(
        ListCase{"NoListFile", {"pic/a.jpg"}, {}, {}},
        ListCase{"RelativeToPhotoFolder",
                 {"pic/a.jpg"},
                 "[0]\r\nPath=a.jpg\r\nText=Sea\r\n",
                 {{0, "pic/a.jpg", "Sea"}}},
        ListCase{"RelativeToProgramFolder",
                 {"pic/a.jpg"},
                 "[0]\r\nPath=pic\\a.jpg\r\nText=\r\n",
                 {{0, "pic/a.jpg", ""}}},
        ListCase{"PhotoFolderIsTriedFirst",
                 {"pic/a.jpg", "pic/pic/a.jpg"},
                 "[0]\r\nPath=pic\\a.jpg\r\n",
                 {{0, "pic/pic/a.jpg", "ERROR"}}},
        ListCase{"SubFoldersWithBackslashes",
                 {"pic/2007/may/b.jpg"},
                 "[0]\r\nPath=2007\\may\\b.jpg\r\n",
                 {{0, "pic/2007/may/b.jpg", "ERROR"}}},
        ListCase{"GapEndsTheAlbum",
                 {"pic/a.jpg", "pic/b.jpg", "pic/c.jpg"},
                 "[0]\r\nPath=a.jpg\r\n[1]\r\nPath=b.jpg\r\n[3]\r\nPath=c.jpg\r\n",
                 {{0, "pic/a.jpg", "ERROR"}, {1, "pic/b.jpg", "ERROR"}}},
        ListCase{"ErrorValueEndsTheAlbum",
                 {"pic/a.jpg", "pic/c.jpg"},
                 "[0]\r\nPath=a.jpg\r\n[1]\r\nPath=ERROR\r\n[2]\r\nPath=c.jpg\r\n",
                 {{0, "pic/a.jpg", "ERROR"}}},
        ListCase{"MissingPhotosAreSkipped",
                 {"pic/c.jpg"},
                 "[0]\r\nPath=gone.jpg\r\n[1]\r\nPath=E:\\x.jpg\r\n[2]\r\nPath=\r\n"
                 "[3]\r\nPath=x\r\n[4]\r\nPath=c.jpg\r\nText=last\r\n",
                 {{4, "pic/c.jpg", "last"}}},
        ListCase{"FolderNamedLikeAPhotoIsSkipped",
                 {"pic/b.jpg/inner.jpg", "pic/c.jpg"},
                 "[0]\r\nPath=b.jpg\r\n[1]\r\nPath=c.jpg\r\n",
                 {{1, "pic/c.jpg", "ERROR"}}},
        ListCase{"LetterCaseIgnoredWhenNotExact",
                 {"pic/summer/a.jpg", "pic/Winter/B.JPG"},
                 "[0]\r\nPath=PIC\\Summer\\A.JPG\r\n[1]\r\nPath=winter\\b.jpg\r\n",
                 {{0, "pic/summer/a.jpg", "ERROR"}, {1, "pic/Winter/B.JPG", "ERROR"}}},
        ListCase{"AmbiguousLetterCaseFindsNothing",
                 {"pic/A.jpg", "pic/a.jpg", "pic/b.jpg"},
                 "[0]\r\nPath=A.JPG\r\n[1]\r\nPath=a.jpg\r\n[2]\r\nPath=B.JPG\r\n",
                 {{1, "pic/a.jpg", "ERROR"}, {2, "pic/b.jpg", "ERROR"}}},
        ListCase{"CyrillicNamesInWindows1251",
                 {QString::fromUtf8("pic/Фото/лес.jpg")},
                 // "фото\Лес.jpg" and the caption "Лес" in Windows-1251
                 "[0]\r\nPath=\xF4\xEE\xF2\xEE\\\xCB\xE5\xF1.jpg\r\nText=\xCB\xE5\xF1\r\n",
                 {{0, QString::fromUtf8("pic/Фото/лес.jpg"), QString::fromUtf8("Лес")}}},
        ListCase{"KeysMatchIgnoringCase",
                 {"pic/a.jpg"},
                 "[0]\r\npath=a.jpg\r\nTEXT=t\r\n",
                 {{0, "pic/a.jpg", "t"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadAlbumList, AbsolutePathsAreUsedAsTheyStand) {
    AlbumFolder album;
    AlbumFolder elsewhere;
    const QString outside = elsewhere.write(QStringLiteral("x.jpg"), "x");
    // Section 1 holds the same path in upper case, which names nothing on a case-sensitive disk.
    // One entry is expected, so absolute values get no search that ignores case.
    album.write(QStringLiteral("mrl.lst"), "[0]\r\nPath=" + outside.toUtf8() + "\r\n[1]\r\nPath=" +
                                               outside.toUpper().toUtf8() + "\r\n");
    const QList<mrl::AlbumListEntry> entries = mrl::readAlbumList(album.path(), false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].path, outside);
}

// Folder listings tell files from folders; links and names that differ only in case must
// come out as a look at each path would have it.
TEST(ReadAlbumList, LinksFoldersAndCaseTwinsAsOnDisk) {
    AlbumFolder album;
    AlbumFolder elsewhere;
    album.write(QStringLiteral("pic/real.jpg"), "x");
    album.write(QStringLiteral("pic/sub/in.jpg"), "x");
    // This file and the folder made next differ only in case, so the test needs a file system that
    // keeps both names apart.
    album.write(QStringLiteral("pic/X.JPG"), "x");
    album.makeFolder(QStringLiteral("pic/x.jpg"));
    const QString outside = elsewhere.write(QStringLiteral("out.jpg"), "x");
    const auto link = [&](const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(target, album.file(name))) << qPrintable(name);
    };
    // A relative link target is resolved from the folder the link lies in, so "real.jpg" and "sub"
    // mean pic/real.jpg and pic/sub.
    link(QStringLiteral("real.jpg"), QStringLiteral("pic/link.jpg"));
    link(QStringLiteral("real.jpg"), QStringLiteral("pic/Upper.JPG"));
    link(QStringLiteral("gone.jpg"), QStringLiteral("pic/dangling.jpg"));
    link(QStringLiteral("sub"), QStringLiteral("pic/folder.jpg"));
    link(QStringLiteral("sub"), QStringLiteral("pic/LinkedSub"));
    link(outside, QStringLiteral("pic/outside.jpg"));
    link(elsewhere.path(), QStringLiteral("pic/elsewhere"));
    // Expected paths keep the name of the link and not of its target, in the spelling on disk:
    // "linkedsub\IN.JPG" gives pic/LinkedSub/in.jpg. A folder counts as a match too, so "x.JPG"
    // meets both X.JPG and x.jpg and is left out.
    const struct {
        const char* stored;
        const char* expected; // below the album folder; empty: skipped
    } cases[] = {
        {"link.jpg", "pic/link.jpg"},
        {"upper.jpg", "pic/Upper.JPG"},
        {"dangling.jpg", ""},
        {"folder.jpg", ""},
        {"linkedsub\\IN.JPG", "pic/LinkedSub/in.jpg"},
        {"outside.jpg", "pic/outside.jpg"},
        {"ELSEWHERE\\out.jpg", "pic/elsewhere/out.jpg"},
        {"x.jpg", ""}, // the exact name is a folder; its twin in another case is not taken
        {"X.JPG", "pic/X.JPG"},
        {"x.JPG", ""}, // two names match ignoring case
    };
    QByteArray list;
    // Numbers run on through both loops, 0 to 9 for the cases and 10 to 13 for the absolute
    // values, because a missing number would end the album there.
    int n = 0;
    for (const auto& c : cases)
        list += "[" + QByteArray::number(n++) + "]\r\nPath=" + c.stored + "\r\n";
    // Absolute values are taken as they stand, links included.
    const QByteArray absolute[] = {album.file(QStringLiteral("pic/link.jpg")).toUtf8(),
                                   album.file(QStringLiteral("pic/folder.jpg")).toUtf8(),
                                   album.file(QStringLiteral("pic/dangling.jpg")).toUtf8(),
                                   album.file(QStringLiteral("pic/LINK.jpg")).toUtf8()};
    // Of these four just the first is expected back: the others are a link to a folder, a link to
    // nothing and a name in the wrong case.
    for (const QByteArray& path : absolute)
        list += "[" + QByteArray::number(n++) + "]\r\nPath=" + path + "\r\n";
    album.write(QStringLiteral("mrl.lst"), list);

    QStringList expected;
    for (const auto& c : cases)
        if (*c.expected)
            expected.append(album.file(QString::fromUtf8(c.expected)));
    // The same photo is already expected from the first case, so a path listed twice must come
    // back twice.
    expected.append(album.file(QStringLiteral("pic/link.jpg")));
    EXPECT_EQ(mrl::readAlbumPaths(album.path()), expected);
}

// A value that leads to no file comes back exactly as stored, so "gone\b.jpg" keeps its backslash,
// whereas readAlbumList skips such entries. A value that is found becomes the full path in the
// spelling on disk: "A.JPG" gives pic/a.jpg below the album.
TEST(ResolveAlbumPath, KeepsValuesItCannotPlace) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/a.jpg"), "x");
    const struct {
        const char* stored;
        QString expected;
    } cases[] = {
        {"a.jpg", album.file(QStringLiteral("pic/a.jpg"))},
        {"A.JPG", album.file(QStringLiteral("pic/a.jpg"))},
        {"gone\\b.jpg", QStringLiteral("gone\\b.jpg")},
        {"E:\\photos\\a.jpg", QStringLiteral("E:\\photos\\a.jpg")},
        {"a", QStringLiteral("a")},
        {"/no/such.jpg", QStringLiteral("/no/such.jpg")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mrl::resolveAlbumPath(album.path(), QString::fromUtf8(c.stored)), c.expected)
            << c.stored;
}

// Exactness is judged component by component. For "pic/both/x.jpg" the folders match ignoring
// case, giving Pic/Both, and there x.jpg exists exactly and is taken although X.jpg lies beside
// it. With "X.JPG" neither name is exact and two fit, so the result is empty. A folder may be the
// result, as "PIC/TRIP" shows, but nothing is found below a file.
TEST(FindPathIgnoringCase, MatchesEachComponentUniquely) {
    AlbumFolder album;
    album.write(QStringLiteral("Pic/Trip/IMG_1.jpg"), "x");
    album.write(QStringLiteral("Pic/Both/x.jpg"), "x");
    album.write(QStringLiteral("Pic/Both/X.jpg"), "x");
    album.write(QString::fromUtf8("Pic/Ёлка.jpg"), "x");
    const struct {
        const char* path;
        const char* expected; // empty: not found
    } cases[] = {
        {"Pic/Trip/IMG_1.jpg", "Pic/Trip/IMG_1.jpg"},
        {"pic/trip/img_1.JPG", "Pic/Trip/IMG_1.jpg"},
        {"PIC/TRIP", "Pic/Trip"},
        {"pic/both/x.jpg", "Pic/Both/x.jpg"}, // the exact name wins over its twin
        {"pic/both/X.JPG", ""},               // two names match: none is taken
        {"pic/ёлка.JPG", "Pic/Ёлка.jpg"},
        {"pic/trip/none.jpg", ""},
        {"pic/trip/img_1.jpg/deeper", ""},
    };
    for (const auto& c : cases) {
        // An empty expectation stands for an empty result and not for a path below the album, so
        // it does not go through album.file().
        const QString expected =
            *c.expected ? album.file(QString::fromUtf8(c.expected)) : QString();
        EXPECT_EQ(mrl::findPathIgnoringCase(album.file(QString::fromUtf8(c.path))), expected)
            << c.path;
    }
}

} // namespace
