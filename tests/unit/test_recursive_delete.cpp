// The recursive delete: everything below the folder goes, nothing a link points to does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/RecursiveDelete.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

// Each test gets its own instance, with a fresh folder holding two files under "outside" that lie
// beyond what is deleted. The tests make links to them, or to the folders around them, and
// afterwards check that both are still there.
class RecursiveDelete : public ::testing::Test {
protected:
    // Must stay the first member: the two initialisers below write into it, and members are
    // initialised in the order they are declared.
    AlbumFolder place; // any temporary folder will do
    QString outsideFile = place.write("outside/keep.txt", "keep");
    QString outsideFolder = place.write("outside/folder/inner.txt", "inner");
};

TEST_F(RecursiveDelete, RemovesTheTreeButNeverWhatLinksPointTo) {
    const QString cache = place.file("cache");
    place.write("cache/a.jpg", "x");
    place.write("cache/2007/deep/b.jpg", "x");
    place.makeFolder("cache/empty");
    QFile::link(outsideFile, cache + "/file-link");
    QFile::link(place.file("outside/folder"), cache + "/2007/folder-link");
    QFile::link(place.file("nowhere"), cache + "/dangling");

    EXPECT_TRUE(mrl::deleteRecursively(cache));
    EXPECT_FALSE(QFileInfo(cache).exists());
    // exists() follows links and is also false for a dangling one, so the entry itself is checked
    // too.
    EXPECT_FALSE(QFileInfo(cache).isSymLink());
    EXPECT_TRUE(QFileInfo(outsideFile).isFile());
    EXPECT_TRUE(QFileInfo(outsideFolder).isFile());
}

TEST_F(RecursiveDelete, ALinkInPlaceOfTheFolderIsRemovedAsALink) {
    // A trailing slash makes the system resolve a link to its target folder, so both spellings are
    // tried. The link is made anew each round, which succeeds only if the round before removed it.
    for (const QString& given : {place.file("cache"), place.file("cache") + "/"}) {
        ASSERT_TRUE(QFile::link(place.file("outside"), place.file("cache")));
        EXPECT_TRUE(mrl::deleteRecursively(given));
        EXPECT_FALSE(QFileInfo(place.file("cache")).isSymLink());
        EXPECT_TRUE(QFileInfo(outsideFile).isFile());
        EXPECT_TRUE(QFileInfo(outsideFolder).isFile());
    }
}

TEST_F(RecursiveDelete, NothingThereIsNoFailure) {
    EXPECT_TRUE(mrl::deleteRecursively(place.file("never-made")));
}

TEST_F(RecursiveDelete, GoesOnPastWhatItCannotDeleteAndSaysSo) {
    place.write("cache/locked/stays.jpg", "x");
    place.write("cache/goes.jpg", "x");
    // Without write permission on this folder its entries can be listed but not removed, so
    // stays.jpg has to survive.
    QFile::setPermissions(place.file("cache/locked"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                              QFileDevice::ExeOther);
    QFile::setPermissions(place.file("cache"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther);
    {
        // Root ignores permission bits, so the delete runs under this object, whose life ends with
        // the block, before the checks.
        mrl::test::AsOrdinaryUser user;
        EXPECT_FALSE(mrl::deleteRecursively(place.file("cache")));
    }
    EXPECT_TRUE(QFileInfo(place.file("cache/locked/stays.jpg")).exists());
    EXPECT_FALSE(QFileInfo(place.file("cache/goes.jpg")).exists());
    QFile::setPermissions(place.file("cache/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
