// Saving the album on real files: the album list's exact bytes, loading it back, the
// autorun description, and failures that must leave the old list as it was.
#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/AppError.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumSave.h"
#include "services/album/AutorunScript.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray infoSection() {
    return "[Info]\r\nProgram=Marivell v2.1\r\nCoder=" + mrl::albumCoderText().toUtf8() +
           "\r\nE-mail=" + mrl::albumContactText().toUtf8() + "\r\n";
}

class AlbumSave : public ::testing::Test {
protected:
    AlbumFolder album;
    QTemporaryDir elsewhere;
    QString listPath() const { return album.file("mrl.lst"); }
};

TEST_F(AlbumSave, WritesTheListInOrderAndLoadsItBack) {
    const QString nested = album.write("pic/2007/b.jpg", "x");
    const QString top = album.write("a.jpg", "x");
    const QString outside = elsewhere.path() + "/far.jpg";
    QFile(outside).open(QIODevice::WriteOnly);
    const QStringList items = {mrl::MakeItem(nested, "Море | горы"), mrl::MakeItem(top, ""),
                               mrl::MakeItem(outside, "\"в кавычках\"")};

    mrl::saveAlbum(album.path(), items);

    // Windows-1251 bytes: "Море | горы" and "в кавычках".
    const QByteArray expected = infoSection() +
                                "[0]\r\nPath=pic\\2007\\b.jpg\r\nText=\xCC\xEE\xF0\xE5 | "
                                "\xE3\xEE\xF0\xFB\r\n"
                                "[1]\r\nPath=a.jpg\r\nText=\r\n"
                                "[2]\r\nPath=" +
                                outside.toUtf8() +
                                "\r\nText=\"\xE2 \xEA\xE0\xE2\xFB\xF7\xEA\xE0\xF5\"\r\n";
    EXPECT_EQ(readAll(listPath()), expected);
    EXPECT_EQ(mrl::loadAlbumItems(album.path()), items);

    mrl::saveAlbum(album.path(), items);
    EXPECT_EQ(readAll(listPath()), expected) << "a second save gives the same bytes";
}

TEST_F(AlbumSave, FileNamesWithABarOrABackslashComeBackAfterASave) {
    const QStringList items = {mrl::MakeItem(album.write("pic/x|y.jpg", "x"), "bar"),
                               mrl::MakeItem(album.write("pic/q\\r.jpg", "x"), "backslash")};
    mrl::saveAlbum(album.path(), items);
    EXPECT_EQ(mrl::loadAlbumItems(album.path()), items);
}

TEST_F(AlbumSave, AUtf8ListWithItsMarkStaysUtf8AndHoldsAnyText) {
    const QString photo = album.write("pic/中文.jpg", "x");
    album.write("mrl.lst", "\xEF\xBB\xBF[0]\r\nPath=pic\\中文.jpg\r\n");
    const QStringList items = {mrl::MakeItem(photo, "Пекин 北京 🐈")};
    mrl::saveAlbum(album.path(), items);
    const QByteArray bytes = readAll(listPath());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Info]\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Path=pic\\中文.jpg\r\nText=Пекин 北京 🐈").toUtf8()));
    EXPECT_EQ(mrl::loadAlbumItems(album.path()), items);
}

// A list or autorun description saved by Notepad as "Unicode" stays UTF-16 LE behind its
// mark: read as its text, written back whole in UTF-16, never with Windows-1251 added.
TEST_F(AlbumSave, AUtf16ListAndAutorunStayUtf16) {
    const auto utf16 = [](const QString& text) {
        return QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QString photo = album.write("pic/море.jpg", "x");
    album.write("mrl.lst", utf16("[0]\r\nPath=pic\\море.jpg\r\nText=Чайка 🐦\r\n"));
    album.write("Autorun.inf", utf16("[AUTORUN]\r\nOPEN=old.exe\r\nLABEL=Альбом\r\n"));
    const QStringList items = {mrl::MakeItem(photo, "Чайка 🐦")};
    ASSERT_EQ(mrl::loadAlbumItems(album.path()), items);

    mrl::saveAlbum(album.path(), {mrl::MakeItem(photo, "Чайки 北")});
    const QByteArray list = readAll(listPath());
    EXPECT_EQ(list, utf16(QString::fromUtf8(infoSection()) +
                          "[0]\r\nPath=pic\\море.jpg\r\nText=Чайки 北\r\n"));
    EXPECT_EQ(mrl::loadAlbumItems(album.path()), QStringList({mrl::MakeItem(photo, "Чайки 北")}));
    EXPECT_EQ(readAll(album.file("Autorun.inf")),
              utf16("[AUTORUN]\r\nOPEN=mrl.bin\r\nLABEL=Альбом\r\nICON=icon.ico\r\n"));
}

TEST_F(AlbumSave, AListThatIsANamedPipeIsRefusedWithoutWaiting) {
    const QString photo = album.write("pic/a.jpg", "x");
    ASSERT_EQ(mkfifo(QFile::encodeName(listPath()).constData(), 0644), 0);
    try {
        mrl::saveAlbum(album.path(), {mrl::MakeItem(photo, "")});
        ADD_FAILURE() << "a pipe was written over";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().contains(listPath())) << error.text().toStdString();
    }
    EXPECT_FALSE(QFileInfo(listPath()).isFile());
}

TEST_F(AlbumSave, AnEmptyAlbumWritesInfoOnlyAndReplacesAnOldList) {
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\n[extra]\r\nkey=value\r\n");
    mrl::saveAlbum(album.path(), {});
    EXPECT_EQ(readAll(listPath()), infoSection());
}

TEST_F(AlbumSave, AutorunIsCreatedOrUpdatedKeepingEverythingElse) {
    mrl::saveAlbum(album.path(), {});
    EXPECT_EQ(readAll(album.file("Autorun.inf")), "[AUTORUN]\r\nICON=icon.ico\r\nOPEN=mrl.bin\r\n");

    album.write("Autorun.inf", "; burnt by hand\r\n[autorun]\r\nopen=old.exe\r\nLabel=Отпуск\r\n"
                               "\r\n[Content]\r\nPictureFiles=true\r\n");
    mrl::saveAlbum(album.path(), {});
    EXPECT_EQ(readAll(album.file("Autorun.inf")),
              "; burnt by hand\r\n[autorun]\r\nopen=mrl.bin\r\nLabel=Отпуск\r\nICON=icon.ico\r\n"
              "\r\n[Content]\r\nPictureFiles=true\r\n");
}

// The start script runs the album's program from the script's own folder, from wherever it
// is started, and is made executable again when a copy lost its mode.
TEST_F(AlbumSave, TheStartScriptStartsTheAlbumFromItsOwnFolder) {
    struct Case {
        const char* name;
        QByteArray oldScript; // empty: none
        mode_t oldMode;
    } const cases[] = {
        {"no script yet", "", 0},
        {"another script", "#!/bin/sh\nrm -rf ~\n", 0755},
        {"the script without its execute bits", mrl::autorunScript(), 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlbumFolder folder;
        const QString script = folder.file("autorun.sh");
        if (!c.oldScript.isEmpty()) {
            folder.write("autorun.sh", c.oldScript);
            ASSERT_EQ(chmod(QFile::encodeName(script).constData(), c.oldMode), 0);
        }
        // A stand-in program that tells where and how it was started.
        const QString program = folder.write(
            "mrl.bin", "#!/bin/sh\necho \"$(pwd) $*\" >\"$(dirname \"$0\")/started.txt\"\n");
        ASSERT_EQ(chmod(QFile::encodeName(program).constData(), 0755), 0);

        mrl::saveAlbum(folder.path(), {});

        EXPECT_EQ(readAll(script), mrl::autorunScript());
        EXPECT_TRUE(QFileInfo(script).isExecutable());
        const QByteArray command = "cd / && \"" + QFile::encodeName(script) + "\" one 'two three'";
        ASSERT_EQ(system(command.constData()), 0);
        const QString albumFolder = folder.path().chopped(1);
        EXPECT_EQ(readAll(folder.file("started.txt")),
                  QFile::encodeName(albumFolder) + " one two three\n");
    }
}

// A stick whose files lost their execute bits: the script starts the runtime's program
// through the runtime's own loader, run from a private copy that goes again afterwards, and
// hands over what the launcher would (the program file's path, a host's preload list).
TEST_F(AlbumSave, WithoutExecuteBitsTheRuntimesLoaderStartsTheProgram) {
    AlbumFolder folder;
    const auto copy = [&](const QString& from, const QString& to) {
        folder.write(to, readAll(from));
        return chmod(QFile::encodeName(folder.file(to)).constData(), 0644) == 0;
    };
    // The stand-in program prints the environment and the arguments it was given.
    ASSERT_TRUE(copy("/lib64/ld-linux-x86-64.so.2", "mrl-runtime/lib/ld-linux-x86-64.so.2"));
    ASSERT_TRUE(copy("/usr/bin/env", "mrl-runtime/mrl"));
    folder.write("mrl.bin", "not to be executed");
    mrl::saveAlbum(folder.path(), {});
    ASSERT_EQ(chmod(QFile::encodeName(folder.file("autorun.sh")).constData(), 0644), 0);
    QTemporaryDir temporary;
    const QByteArray command = "cd / && env -u XDG_RUNTIME_DIR LD_PRELOAD= TMPDIR='" +
                               QFile::encodeName(temporary.path()) + "' sh '" +
                               QFile::encodeName(folder.file("autorun.sh")) +
                               "' ARGUMENT=given >'" + QFile::encodeName(folder.file("out.txt")) +
                               "'";
    ASSERT_EQ(system(command.constData()), 0);
    const QList<QByteArray> lines = readAll(folder.file("out.txt")).split('\n');
    EXPECT_TRUE(lines.contains("MRL_PROGRAM_FILE=" + QFile::encodeName(folder.file("mrl.bin"))));
    EXPECT_TRUE(lines.contains("ARGUMENT=given"));
    EXPECT_TRUE(lines.contains("MRL_HOST_LD_PRELOAD="));
    EXPECT_FALSE(lines.contains("LD_PRELOAD="));
    // The medium lets its libraries load: the runtime is used where it lies.
    for (const QByteArray& line : lines)
        EXPECT_FALSE(line.startsWith("MRL_RUNTIME_FOLDER=")) << line.constData();
    EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

TEST_F(AlbumSave, AFolderThatCannotBeWrittenLeavesTheOldListAndSaysWhich) {
    const QByteArray old = "[0]\r\nPath=a.jpg\r\n";
    album.write("mrl.lst", old);
    const QString photo = album.write("pic/a.jpg", "x");
    QFile::setPermissions(album.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(listPath(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    try {
        mrl::test::AsOrdinaryUser user;
        mrl::saveAlbum(album.path(), {mrl::MakeItem(photo, "new")});
        ADD_FAILURE() << "the save went through";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().contains(listPath())) << error.text().toStdString();
    }
    QFile::setPermissions(album.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readAll(listPath()), old);
    EXPECT_FALSE(QFile::exists(album.file("Autorun.inf")));
}

// Names and captions in any script are saved: the list stays Windows-1251 while the code page
// holds all of it, so older copies of the program read it, and becomes UTF-8 behind its mark
// when it must.
TEST_F(AlbumSave, NamesAndCaptionsInAnyScriptAreSavedAndComeBack) {
    struct Case {
        const char* name;
        const char* photo;
        const char* caption;
        bool utf8;
    } const cases[] = {
        {"Cyrillic", "pic/Море/чайка.jpg", "Чайка над морем, «ёлка»", false},
        {"emoji in a file name", "pic/party 🎉.jpg", "праздник", true},
        {"emoji in a caption", "pic/a.jpg", "кот 🐈", true},
        {"CJK", "pic/北京/长城.jpg", "长城 Великая стена", true},
        {"mixed scripts", "pic/Ελλάδα עברית.jpg", "مرحبا Привет Γειά 👋🏽",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlbumFolder folder;
        const QString plain = folder.write("pic/plain.jpg", "x");
        const QString photo = folder.write(QString::fromUtf8(c.photo), "x");
        const QStringList items = {mrl::MakeItem(plain, "Первая"),
                                   mrl::MakeItem(photo, QString::fromUtf8(c.caption))};
        const QString list = folder.file("mrl.lst");

        mrl::saveAlbum(folder.path(), items);

        const QByteArray bytes = readAll(list);
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF[Info]\r\n"), c.utf8) << bytes.toStdString();
        EXPECT_EQ(bytes.contains("Text=\xCF\xE5\xF0\xE2\xE0\xFF\r\n"), !c.utf8)
            << "Windows-1251 bytes of «Первая»";
        EXPECT_EQ(mrl::loadAlbumItems(folder.path()), items);
        mrl::saveAlbum(folder.path(), items);
        EXPECT_EQ(readAll(list), bytes) << "a second save gives the same bytes";
    }
}

// What still cannot be stored (a line break in a file name) stops the save, says whether the
// name or the caption was the cause, and leaves the old list.
TEST_F(AlbumSave, ALineBreakInAFileNameIsRefusedNamingThePhoto) {
    const QByteArray old = "[0]\r\nPath=a.jpg\r\nText=old\r\n";
    album.write("mrl.lst", old);
    const QString a = album.write("pic/a.jpg", "x");
    const QString b = album.write("pic/line\nbreak.jpg", "x");
    try {
        mrl::saveAlbum(album.path(), {mrl::MakeItem(a, "fine"), mrl::MakeItem(b, "кот 🐈")});
        ADD_FAILURE() << "the save went through";
    } catch (const mrl::AppError& error) {
        EXPECT_TRUE(error.text().contains(listPath())) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains("Фото № 2")) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains("имя файла")) << error.text().toStdString();
    }
    EXPECT_EQ(readAll(listPath()), old);
}

TEST(StoredAlbumPath, RelativeBelowTheProgramFolderOtherwiseAsItStands) {
    struct Case {
        QString photo, stored;
    } const cases[] = {
        {"/album/pic/img01.jpg", "pic\\img01.jpg"},
        {"/album/pic/2007/img01.jpg", "pic\\2007\\img01.jpg"},
        {"/album/a.jpg", "a.jpg"},
        {"/photos/b.jpg", "/photos/b.jpg"},
        {"/albums/x.jpg", "/albums/x.jpg"}, // a folder whose name merely begins the same
        {"/album/pic/q\\r.jpg", "/album/pic/q\\r.jpg"}, // "\" would read as a separator
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::storedAlbumPath("/album/", c.photo), c.stored) << c.photo.toStdString();
}

} // namespace
