// The program's folders, the temporary folder and folder-chain creation.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ProgramFile.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

// Sets or clears an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    // The old state has to be read in the initialiser list, before the body overwrites the
    // variable. qgetenv gives an empty result both for an unset and for an empty variable, so
    // hadValue_ keeps the two apart.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), hadValue_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    // A variable that was unset is removed again, not left behind as an empty one.
    ~ScopedEnvironment() {
        if (hadValue_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* name_;
    bool hadValue_;
    QByteArray old_;
};

TEST(AppDir, IsTheProgramFolderWithOneTrailingSlash) {
    AlbumFolder album;
    EXPECT_EQ(SysDocs::AppDir(), album.path());
    // The program lies directly in the root folder here. The root's own slash already is the
    // trailing one, so the result is "/" and not "//".
    mrl::setProgramFilePathForTesting(QStringLiteral("/mrl.bin"));
    EXPECT_EQ(SysDocs::AppDir(), QStringLiteral("/"));
    mrl::setProgramFilePathForTesting(QStringLiteral("/media/cdrom/album/mrl.bin"));
    EXPECT_EQ(SysDocs::AppDir(), QStringLiteral("/media/cdrom/album/"));
}

TEST(TempDir, EndsWithOneSlash) {
    // An empty TMPDIR counts as no setting and leads to /tmp/. A slash is added only where the
    // value lacks one.
    const struct {
        QByteArray environment;
        QString expected;
    } cases[] = {
        {"/var/tmp/user", QStringLiteral("/var/tmp/user/")},
        {"/var/tmp/user/", QStringLiteral("/var/tmp/user/")},
        {"", QStringLiteral("/tmp/")},
    };
    for (const auto& c : cases) {
        // The value changes on each pass within one process, so the last case would fail if
        // TempDir kept its first answer. The old value is back before the next pass begins.
        ScopedEnvironment tmpdir("TMPDIR", c.environment);
        EXPECT_EQ(SysDocs::TempDir(), c.expected) << c.environment.constData();
    }
}

TEST(ForceFolders, CreatesEveryMissingFolderOfTheChain) {
    AlbumFolder album;
    album.makeFolder(QStringLiteral("tmp"));
    // The last part of the path is taken as a file name: "mrl" and "trip" are created, "a.bmp" is
    // not. A caller can therefore pass the path of the file it is about to write.
    EXPECT_TRUE(SysDocs::ForceFolders(album.file(QStringLiteral("tmp/mrl/trip/a.bmp"))));
    EXPECT_TRUE(QFileInfo(album.file(QStringLiteral("tmp/mrl/trip"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(album.file(QStringLiteral("tmp/mrl/trip/a.bmp"))));
}

TEST(ForceFolders, ChainThatExistsCreatesNothing) {
    AlbumFolder album;
    album.makeFolder(QStringLiteral("a/b"));
    const QStringList before =
        QDir(album.file(QStringLiteral("a/b"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(SysDocs::ForceFolders(album.file(QStringLiteral("a/b/x.bmp"))));
    // The chain of this path is the root folder alone, so there is nothing to create and the call
    // still succeeds.
    EXPECT_TRUE(SysDocs::ForceFolders(QStringLiteral("/x.bmp")));
    EXPECT_EQ(
        QDir(album.file(QStringLiteral("a/b"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        before);
}

TEST(ForceFolders, ReportsAFolderThatCannotBeMade) {
    AlbumFolder album;
    album.makeFolder(QStringLiteral("readonly"));
    album.write(QStringLiteral("plain"), "not a folder");
    // Mode 0555 lets the folder be listed and entered but allows no new entry in it. Root is not
    // held back by that, so the call below runs as an ordinary user.
    ASSERT_EQ(chmod(QFile::encodeName(album.file(QStringLiteral("readonly"))).constData(), 0555),
              0);
    {
        mrl::test::AsOrdinaryUser user;
        EXPECT_FALSE(SysDocs::ForceFolders(album.file(QStringLiteral("readonly/new/a.bmp"))));
    }
    EXPECT_FALSE(QFileInfo::exists(album.file(QStringLiteral("readonly/new"))));
    // A file standing where a folder is needed cannot be turned into one.
    EXPECT_FALSE(SysDocs::ForceFolders(album.file(QStringLiteral("plain/sub/a.bmp"))));
}

TEST(LowerCaseRu, LowersLatinAndRussianCapitalsOnly) {
    // The signs @, [, ` and { are the direct neighbours of A-Z and a-z in ASCII, so they show a
    // range that is off by one. The second row holds all 32 letters from А to Я.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ФОТО.JPG", "фото.jpg"},
        {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        {"ABCXYZ@[`{", "abcxyz@[`{"},
        {"Ёлка", "Ёлка"}, // Ё lies outside А-Я and stays
        {"ЎЄЇІ", "ЎЄЇІ"}, // other Cyrillic capitals stay too
        {"ÄÖÜ ΑΒΓ", "ÄÖÜ ΑΒΓ"},
        {"уже мало 123", "уже мало 123"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SysDocs::LowerCaseRu(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace
