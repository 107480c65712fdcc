// The photo search, name order and mask patterns, on real folder trees.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include "services/album/NaturalOrder.h"
#include "services/sysdocs/SysDocs.h"
#include "services/album/WildcardMask.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

// The order of the masks matters to the results: a folder's own files are listed mask by mask, so
// every .jpg comes before any .bmp whatever the names are.
const QString kPhotoMasks = QStringLiteral("*.jpg;*.jpeg;*.bmp");

// Paths below the searched folder, for short expectations.
QStringList relativeTo(const QString& folder, const QStringList& paths) {
    QStringList relative;
    // The folder must be passed with its trailing slash, so that ".../pic/x/d.jpg" becomes
    // "x/d.jpg" and not "/x/d.jpg". A path outside the folder stays whole behind a "!", so it can
    // never equal an expected relative path by accident.
    for (const QString& path : paths)
        relative.append(path.startsWith(folder) ? path.mid(folder.size())
                                                : QStringLiteral("!") + path);
    return relative;
}

// The name becomes part of the GoogleTest test name, so it has to be unique in the table and made
// of letters, digits and underscores only.
struct SearchCase {
    const char* name;
    QStringList files; // below "pic/"; a name ending with "/" is an empty folder
    QString masks;
    bool descend;
    QStringList expected; // below "pic/"
};

class FindFilesTable : public ::testing::TestWithParam<SearchCase> {};

// Each case builds its own tree in a fresh album and compares the whole list, so order and repeats
// count as much as the set of files.
TEST_P(FindFilesTable, ListsTheExpectedFilesInOrder) {
    const SearchCase& c = GetParam();
    AlbumFolder album;
    for (const QString& file : c.files) {
        // Nested files such as "x/d.jpg" are written without a separate entry for "x". Only a
        // folder that is to stay empty needs its own entry.
        if (file.endsWith(QLatin1Char('/')))
            album.makeFolder(QStringLiteral("pic/") + file);
        else
            album.write(QStringLiteral("pic/") + file, "x");
    }
    QStringList found;
    // The folder is passed without a trailing slash, while the prefix cut off below has one, so
    // the case also fails if the search does not put the slash in itself.
    SysDocs::FindFiles(found, album.file(QStringLiteral("pic")), c.masks, c.descend);
    EXPECT_EQ(relativeTo(album.file(QStringLiteral("pic/")), found), c.expected);
}

// The rules behind the expected lists: sub-folders come first, depth first, then the folder's own
// files grouped by mask, each group in natural order. With a.jpg, b.bmp, c.jpg and x/d.jpg that
// gives x/d.jpg, then a.jpg and c.jpg for the first mask, then b.bmp. Nothing removes repeats, so
// a file that fits two masks appears once for each. Names starting with a dot are skipped for
// folders but not for files.
INSTANTIATE_TEST_SUITE_P(
    Search, FindFilesTable,
    ::testing::Values(
        SearchCase{"SubFoldersFirstThenPatternByPattern",
                   {"a.jpg", "b.bmp", "c.jpg", "x/d.jpg"},
                   kPhotoMasks,
                   true,
                   {"x/d.jpg", "a.jpg", "c.jpg", "b.bmp"}},
        SearchCase{"WithoutDescendOnlyOwnFiles",
                   {"a.jpg", "b.bmp", "c.jpg", "x/d.jpg"},
                   kPhotoMasks,
                   false,
                   {"a.jpg", "c.jpg", "b.bmp"}},
        SearchCase{"DepthFirstAcrossLevels",
                   {"b/z.jpg", "b/a/y.jpg", "a/x.bmp", "top.jpeg"},
                   kPhotoMasks,
                   true,
                   {"a/x.bmp", "b/a/y.jpg", "b/z.jpg", "top.jpeg"}},
        SearchCase{"NaturalOrderIgnoringCase",
                   {"IMG_10.jpg", "IMG_2.jpg", "img_1.JPG", "Img_3.Jpg", "b.jpg", "A.jpg"},
                   QStringLiteral("*.jpg"),
                   false,
                   {"A.jpg", "b.jpg", "img_1.JPG", "IMG_2.jpg", "Img_3.Jpg", "IMG_10.jpg"}},
        SearchCase{"FoldersInNaturalOrder",
                   {"f10/a.jpg", "f9/a.jpg", "F1/a.jpg"},
                   kPhotoMasks,
                   true,
                   {"F1/a.jpg", "f9/a.jpg", "f10/a.jpg"}},
        SearchCase{"HiddenFolderSkippedHiddenFileFound",
                   {".thumbs/a.jpg", ".b.jpg", "c.jpg"},
                   kPhotoMasks,
                   true,
                   {".b.jpg", "c.jpg"}},
        SearchCase{
            "OnlyHiddenFiles", {".a.jpg", ".b.bmp"}, kPhotoMasks, true, {".a.jpg", ".b.bmp"}},
        SearchCase{"FolderMatchingAPatternIsSearchedNotListed",
                   {"old.jpg/e.jpg", "empty.bmp/"},
                   kPhotoMasks,
                   true,
                   {"old.jpg/e.jpg"}},
        SearchCase{"TrailingSemicolonGivesOnePattern",
                   {"a.jpg", "b.bmp"},
                   QStringLiteral("*.jpg;"),
                   false,
                   {"a.jpg"}},
        SearchCase{"EmptyMiddlePatternFindsNothing",
                   {"a.jpg", "b.bmp"},
                   QStringLiteral("*.jpg;;*.bmp"),
                   false,
                   {"a.jpg", "b.bmp"}},
        SearchCase{"FileMatchingTwoPatternsListedTwice",
                   {"a.jpg"},
                   QStringLiteral("*.jpg;a.*"),
                   false,
                   {"a.jpg", "a.jpg"}},
        SearchCase{"EmptyMaskListFindsNothing", {"a.jpg"}, QString(), true, {}},
        SearchCase{"QuestionMarkIsOneCharacter",
                   {"a1.jpg", "a12.jpg", "a.jpg"},
                   QStringLiteral("a?.jpg"),
                   false,
                   {"a1.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindFiles, PathsKeepTheFolderAsGivenWithoutDoubleSlash) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/x/a.jpg"), "x");
    // "pic" needs a slash added before "x" and "pic/" must not get a second one. Both spellings
    // have to give the same text, because the paths are compared as strings here.
    for (const QString& folder :
         {album.file(QStringLiteral("pic")), album.file(QStringLiteral("pic/"))}) {
        QStringList found;
        SysDocs::FindFiles(found, folder, kPhotoMasks, true);
        EXPECT_EQ(found, QStringList{album.file(QStringLiteral("pic/x/a.jpg"))})
            << folder.toStdString();
    }
}

TEST(FindFiles, AppendsToWhatTheListHolds) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/a.jpg"), "x");
    // The search never clears the list it is given. A caller that wants only new results has to
    // pass an empty one; one that collects several folders can reuse the same list.
    QStringList found{QStringLiteral("earlier")};
    SysDocs::FindFiles(found, album.file(QStringLiteral("pic")), kPhotoMasks, true);
    EXPECT_EQ(found,
              (QStringList{QStringLiteral("earlier"), album.file(QStringLiteral("pic/a.jpg"))}));
}

TEST(FindFiles, MissingOrUnreadableFoldersAddNothing) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/locked/secret.jpg"), "x");
    album.write(QStringLiteral("pic/open.jpg"), "x");
    // Mode 0 takes away the right to list or enter the folder, even from its owner. The C call
    // needs the path in the file system's encoding, hence encodeName.
    ASSERT_EQ(chmod(QFile::encodeName(album.file(QStringLiteral("pic/locked"))).constData(), 0), 0);
    QStringList found;
    // A folder that does not exist is no error: the list just stays empty, which also lets the
    // next search start from the same list.
    SysDocs::FindFiles(found, album.file(QStringLiteral("nowhere")), kPhotoMasks, true);
    EXPECT_TRUE(found.isEmpty());
    {
        // Permission bits do not stop root, so under a root test run the locked folder would be
        // readable and its photo found. The scope ends before the check, so only the search runs
        // with the lower rights.
        mrl::test::AsOrdinaryUser user;
        SysDocs::FindFiles(found, album.file(QStringLiteral("pic")), kPhotoMasks, true);
    }
    // An unreadable sub-folder is passed over and the search goes on with the rest, so open.jpg is
    // still found.
    EXPECT_EQ(found, QStringList{album.file(QStringLiteral("pic/open.jpg"))});
}

TEST(FindFiles, LinksToFilesAreListedLinksToFoldersAreNotEntered) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/sub/a.jpg"), "x");
    const QByteArray pic = QFile::encodeName(album.file(QStringLiteral("pic")));
    // A link back up the tree would make the search endless if it were followed.
    ASSERT_EQ(symlink(pic.constData(), (pic + "/sub/loop").constData()), 0);
    // A link to a file counts as a file under its own name and place: "b.jpg" is expected, not the
    // path it points to.
    ASSERT_EQ(symlink((pic + "/sub/a.jpg").constData(), (pic + "/b.jpg").constData()), 0);
    // The link's name fits "*.jpg" although it leads to a folder. It would appear in the list if
    // only names were tested, and sub/a.jpg would appear a second time as link.jpg/a.jpg if it
    // were entered.
    ASSERT_EQ(symlink((pic + "/sub").constData(), (pic + "/link.jpg").constData()), 0);
    QStringList found;
    SysDocs::FindFiles(found, album.file(QStringLiteral("pic")), kPhotoMasks, true);
    EXPECT_EQ(relativeTo(album.file(QStringLiteral("pic/")), found),
              (QStringList{QStringLiteral("sub/a.jpg"), QStringLiteral("b.jpg")}));
}

TEST(FindFiles, NamesThatAreNotUtf8AreLeftOut) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/ok.jpg"), "x");
    // "Пляж.jpg" in Windows-1251: text cannot name this file again.
    const QByteArray foreign =
        QFile::encodeName(album.file(QStringLiteral("pic/"))) + QByteArray("\xcf\xeb\xff\xe6.jpg");
    // The file is made with the system call because the name has to reach the disk as these exact
    // bytes; a QString path would be encoded again on the way.
    const int fd = ::open(foreign.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QStringList found;
    SysDocs::FindFiles(found, album.file(QStringLiteral("pic")), kPhotoMasks, true);
    // The foreign name ends in ".jpg" and would fit the mask, so its absence shows that it was
    // dropped for its encoding.
    EXPECT_EQ(found, QStringList{album.file(QStringLiteral("pic/ok.jpg"))});
}

TEST(FindFiles, LetsPendingEventsRunWhileSearching) {
    AlbumFolder album;
    album.write(QStringLiteral("pic/a.jpg"), "x");
    bool ran = false;
    // A queued call runs only when the application's event loop processes events. Nothing else in
    // this test does that, so the flag can be set only from inside FindFiles. For callers it means
    // that other handlers may run before a search returns.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    QStringList found;
    SysDocs::FindFiles(found, album.file(QStringLiteral("pic")), kPhotoMasks, true);
    EXPECT_TRUE(ran);
}

TEST(NaturalOrder, ComparesNumbersByValueAndIgnoresCase) {
    struct Case {
        const char* before;
        const char* after;
    };
    // In each pair the first name sorts before the second. Plain text order would put "IMG_10"
    // before "img_9.jpg"; by value 9 comes before 10. The letter ё stands between е and ж although
    // its code lies after я. It is not treated as е either: then "ель" would follow "ёлка",
    // because ь comes after к.
    const Case cases[] = {
        {"IMG_2", "IMG_10"},
        {"img_9.jpg", "IMG_10.jpg"},
        {"a", "B"},
        {"a1b2", "a1b10"},
        {"x", "x1"},
        {"1", "a"},
        {"IMG_2", "IMG_02"}, // equal value: fewer leading zeros first
        {"A.jpg", "a.jpg"},  // equal ignoring case: exact text decides
        {"99999999999999999999", "100000000000000000000"}, // longer than any integer type
        {"ёлка", "Ж"},
        {"Елка", "ёлка"},
        {"ель", "ёлка"},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.before);
        const QString b = QString::fromUtf8(c.after);
        // Both directions are checked, since a comparison that answered "less" both ways would
        // break sorting. Names that differ only in case or leading zeros still get a fixed order,
        // so a sorted list does not depend on the order in which the names arrived.
        EXPECT_LT(mrl::naturalCompare(a, b), 0) << c.before << " < " << c.after;
        EXPECT_GT(mrl::naturalCompare(b, a), 0) << c.after << " > " << c.before;
    }
    EXPECT_EQ(mrl::naturalCompare(QStringLiteral("IMG_2"), QStringLiteral("IMG_2")), 0);
}

TEST(WildcardMask, MatchesIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A mask has to cover the whole name, so "*.jpg" refuses "a.jpg.bak". A star may stand for
    // nothing, a question mark may not. In "aXbYbZc" the mask "a*b*c" fits because a star can
    // stretch over further letters, here "YbZ", until the final c is met.
    const Case cases[] = {
        {"*.jpg", "a.jpg", true},
        {"*.jpg", "A.JPG", true},
        {"*.JPG", "фото.jpg", true},
        {"*.jpg", "a.jpeg", false},
        {"*.jpg", "a.jpg.bak", false},
        {"*.jpg", ".jpg", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"?", "", false},
        {"*", "", true},
        {"", "a", false},
        {"*.ФОТО", "x.фото", true},
        {"***a", "ba", true},
        {"a?c", "abc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::matchesWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)),
                  c.matches)
            << c.pattern << " vs " << c.name;
}

TEST(WildcardMask, SplitsMaskListsAtSemicolons) {
    using L = QStringList;
    EXPECT_EQ(mrl::splitMaskList(QStringLiteral("*.jpg;*.jpeg;*.bmp")),
              (L{"*.jpg", "*.jpeg", "*.bmp"}));
    // A semicolon ends a mask, so one at the end opens no new mask, while two in a row enclose an
    // empty one. The empty mask is kept in the list but fits no file name, which is why the search
    // above finds nothing extra for it.
    EXPECT_EQ(mrl::splitMaskList(QStringLiteral("*.jpg;")), (L{"*.jpg"}));
    EXPECT_EQ(mrl::splitMaskList(QStringLiteral("*.jpg;;*.bmp")), (L{"*.jpg", "", "*.bmp"}));
    // A lone semicolon ends one empty mask, whereas an empty text holds no mask at all.
    EXPECT_EQ(mrl::splitMaskList(QStringLiteral(";")), (L{""}));
    EXPECT_EQ(mrl::splitMaskList(QString()), L{});
}

} // namespace
