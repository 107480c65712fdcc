// Giving the album away from the editor: the album written to a folder (updated, never
// emptied), the refusals made before anything is copied, a cancel, and a new album.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "editor/StatusProgress.h"
#include "editor/options.h"
#include "platform/ModificationTime.h"
#include "services/album/AlbumItems.h"
#include "services/album/AlbumWriter.h"
#include "support/AlbumFolder.h"
#include "support/FileBytes.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

using mrl::test::filesBelow;
using mrl::test::readBytes;

// The tests let a real editor window give away a small temporary album made of a program script, a
// runtime library, a skin, photos and a list. The folder choosers are replaced by functions, an
// action starts the copying in the background, and the test waits for it before comparing the
// target with the album byte by byte and reading the messages caught. Targets are a plain
// temporary folder, a tiny tmpfs and a FAT image; the last two need the right to mount.
class EditorWrite : public ::testing::Test {
protected:
    void SetUp() override {
        album.write("mrl.bin", "#!/bin/sh\necho album\n");
        ::chmod(QFile::encodeName(album.file("mrl.bin")).constData(), 0755);
        album.write("mrl-runtime/lib/libsample.so", QByteArray(5000, 'x'));
        album.writeSkin();
        album.writePicture("pic/a.jpg", 40, 30, Qt::red);
        album.writePicture("pic/sub/b.jpg", 30, 40, Qt::green);
        // The list below does not name this photo, so it shows whether unlisted photos stay
        // behind.
        album.writePicture("pic/unused.jpg", 10, 10, Qt::blue);
        // Set after the picture is written, which would otherwise reset it. The number is even, so
        // FAT, which keeps modification times in steps of two seconds, can hold it exactly.
        mrl::setModificationTime(album.file("pic/a.jpg"), 1300000000);
        // The two entries use both spellings of a path: a bare name, which means a file in pic,
        // and a path from the album folder with backslashes. They must arrive as pic/a.jpg and
        // pic/sub/b.jpg.
        album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=Море\r\n[1]\r\nPath=pic\\sub\\b.jpg\r\n");
        editor.show();
        QCoreApplication::processEvents();
    }
    void writeTo(const QString& folder) {
        // The folder is captured by value because the editor keeps the function after writeTo()
        // returns.
        editor.chooseTargetFolder = [folder] { return folder; };
        editor.tbnWrite->trigger();
        editor.waitForBackgroundWork();
    }

    AlbumFolder album;
    QTemporaryDir stick;
    // Declared last, so the editor is destroyed before the folders it works with.
    TfrmOptions editor;
};

TEST_F(EditorWrite, AlbumIsWrittenBesideWhatTheFolderHolds) {
    const QString target = stick.path() + "/";
    QDir().mkpath(target + "pic");
    QFile::copy(album.file("pic/unused.jpg"), target + "pic/old.jpg");
    QFile other(target + "notes.txt");
    other.open(QIODevice::WriteOnly);
    other.write("mine");
    other.close();
    // This file has the name of one the album brings, so it must be replaced, unlike notes.txt and
    // old.jpg.
    QFile stale(target + "mrl.lst");
    stale.open(QIODevice::WriteOnly);
    stale.write("an older list");
    stale.close();

    ModalCatcher catcher(QMessageBox::Ok);
    writeTo(stick.path());
    const QStringList written = {"mrl-runtime/lib/libsample.so",
                                 "mrl.bin",
                                 "mrl.lst",
                                 "mrl/11.bmp",
                                 "mrl/12.bmp",
                                 "mrl/21.bmp",
                                 "mrl/22.bmp",
                                 "mrl/l.bmp",
                                 "pic/a.jpg",
                                 "pic/sub/b.jpg"};
    for (const QString& file : written)
        EXPECT_EQ(readBytes(target + file), readBytes(album.file(file))) << file.toStdString();
    // Files of the folder that the album does not use stay; photos it does not list are not
    // copied.
    EXPECT_EQ(readBytes(target + "notes.txt"), "mine");
    EXPECT_TRUE(QFileInfo::exists(target + "pic/old.jpg"));
    EXPECT_FALSE(QFileInfo::exists(target + "pic/unused.jpg"));
    EXPECT_EQ(QFileInfo(target + "pic/a.jpg").lastModified().toSecsSinceEpoch(), 1300000000);
    EXPECT_TRUE(QFileInfo(target + "mrl.bin").isExecutable());
    ASSERT_EQ(catcher.texts.size(), 1);
    // This phrase, telling that the stick may be removed, marks a finished copy; the tests below
    // use it to tell success from a cancel or a refusal.
    EXPECT_TRUE(catcher.texts[0].contains("можно извлечь")) << catcher.texts[0].toStdString();
    EXPECT_TRUE(catcher.texts[0].contains("МБ")) << catcher.texts[0].toStdString();
    EXPECT_FALSE(editor.pgsWork->isVisible());
}

TEST_F(EditorWrite, ChangedListIsSavedFirstWhenTheUserSaysSo) {
    editor.selectRow(0);
    QTest::keyClicks(editor.edtText, "!");
    ASSERT_TRUE(editor.isModified());
    // Yes is the answer to the question whether to save the changed list before copying.
    ModalCatcher catcher(QMessageBox::Yes);
    writeTo(stick.path());
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(readBytes(stick.path() + "/mrl.lst").contains("!"));
    // Equal lists show that the edit was saved into the album itself and not just written to the
    // target.
    EXPECT_EQ(readBytes(stick.path() + "/mrl.lst"), readBytes(album.file("mrl.lst")));
}

// Runs a command that mounts or unmounts: as it is for root, through sudo (without a password,
// as `make test` sets up) for an ordinary user.
int asRoot(const QString& program, const QStringList& arguments) {
    if (::geteuid() == 0)
        return QProcess::execute(program, arguments);
    // With -n sudo fails instead of asking for a password, so a test run cannot hang at a prompt.
    // The result is 0 only when the command ran and succeeded.
    return QProcess::execute("sudo", QStringList{"-n", program} + arguments);
}

// Mount options that give the mounted files to the user the tests run as.
QString ownedByUs() {
    // Without these options the files of a file system mounted by root could belong to root, and
    // an ordinary user could not write there. For user and group 1000 the result is
    // "uid=1000,gid=1000".
    return QStringLiteral("uid=%1,gid=%2").arg(::geteuid()).arg(::getegid());
}

TEST_F(EditorWrite, RefusalsComeBeforeAnythingIsCopied) {
    ModalCatcher catcher(QMessageBox::Ok);
    // The target lies inside the album, so the album would be copied into itself.
    writeTo(album.file("pic"));
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].contains("собственную папку")) << catcher.texts[0].toStdString();
    // The three are a.jpg, sub/b.jpg and unused.jpg from SetUp(): the refusal added nothing.
    EXPECT_EQ(filesBelow(album.file("pic")).size(), 3);

    // A small file system that the album does not fit on.
    const QString small = stick.path() + "/small";
    QDir().mkpath(small);
    ASSERT_EQ(asRoot("mount", {"-t", "tmpfs", "-o", "size=8k," + ownedByUs(), "tmpfs", small}), 0)
        << "cannot mount a small tmpfs here (needs root, or sudo without a password)";
    album.write("pic/big.jpg", QByteArray());
    // 65536 bytes against the 8192 of the file system, so this one file is already too large.
    album.write("mrl-runtime/lib/big.so", QByteArray(64 * 1024, 'b'));
    writeTo(small);
    // Unmounted before the checks, because a failing ASSERT leaves the test at once and would
    // leave the mount inside the temporary folder.
    asRoot("umount", {small});
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_TRUE(catcher.texts[1].contains("Не хватает места")) << catcher.texts[1].toStdString();
}

TEST_F(EditorWrite, CancelRemovesWhatThisCopyWroteOnly) {
    // Together with the 40 plugins of 256 KiB each, 10 MiB in all, this gives about 18 MiB to
    // copy, so that the cancel has a chance to arrive during the copying.
    album.write("mrl-runtime/lib/big.so", QByteArray(8 * 1024 * 1024, 'b'));
    for (int n = 0; n < 40; ++n)
        album.write(QString("mrl-runtime/plugins/p%1.so").arg(n), QByteArray(256 * 1024, 'p'));
    QFile other(stick.path() + "/notes.txt");
    other.open(QIODevice::WriteOnly);
    other.write("mine");
    other.close();
    ModalCatcher catcher(QMessageBox::Ok);
    editor.chooseTargetFolder = [this] { return stick.path(); };
    editor.tbnWrite->trigger();
    ASSERT_TRUE(editor.isWorking());
    editor.pgsWork->btnCancel->click();
    editor.waitForBackgroundWork();
    ASSERT_EQ(catcher.texts.size(), 1);
    // The click races with the background copy, so the message decides which outcome is checked.
    if (catcher.texts[0].contains("прервана")) {
        EXPECT_EQ(filesBelow(stick.path()), QStringList({"notes.txt"}));
        // filesBelow() reports files and not empty folders, so folders left over from the
        // cancelled copy would show only here.
        EXPECT_EQ(QDir(stick.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"notes.txt"}));
    } else { // the copy had ended before the click
        EXPECT_TRUE(catcher.texts[0].contains("можно извлечь"));
    }
}

TEST_F(EditorWrite, NewAlbumGetsTheProgramAndAnEmptyPhotoFolderAndOpens) {
    album.write("icon.ico", "icon");
    const QByteArray listBefore = readBytes(album.file("mrl.lst"));
    QString started;
    // Records the path instead of starting a program, so the test can check what would have been
    // opened.
    editor.startAlbum = [&](const QString& program) { started = program; };
    // The folder does not exist yet, and its name has spaces, Cyrillic letters and an emoji to
    // take through the whole copy.
    const QString target = stick.path() + "/Новый альбом 🎉";
    editor.chooseNewAlbumFolder = [&] { return target; };
    ModalCatcher catcher(QMessageBox::Yes);
    editor.tbnNewAlbum->trigger();
    editor.waitForBackgroundWork();
    // Neither mrl.lst nor a photo may appear: the new album gets the program and the skin, not the
    // contents of the current one.
    EXPECT_EQ(filesBelow(target),
              QStringList({"icon.ico", "mrl-runtime/lib/libsample.so", "mrl.bin", "mrl/11.bmp",
                           "mrl/12.bmp", "mrl/21.bmp", "mrl/22.bmp", "mrl/l.bmp"}));
    // Checked separately, as an empty folder is absent from the file list above.
    EXPECT_TRUE(QFileInfo(target + "/pic").isDir());
    EXPECT_TRUE(QFileInfo(target + "/mrl.bin").isExecutable());
    EXPECT_EQ(started, target + "/mrl.bin");
    EXPECT_EQ(readBytes(album.file("mrl.lst")), listBefore);

    // A folder that holds something is refused.
    started.clear();
    // The chooser still returns the same target, which the first run has filled. `started` had to
    // be cleared, or it would still hold the path from that run.
    editor.tbnNewAlbum->trigger();
    editor.waitForBackgroundWork();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(catcher.texts.last().contains("не пуста")) << catcher.texts.last().toStdString();
}

// A FAT32 file system image mounted through the kernel, or through FUSE where the kernel has
// no FAT driver; `failure` says why neither worked.
class FatStick {
    // mkfs.vfat lives in sbin, which an ordinary user's PATH may lack.
    static QString mkfsVfat() {
        const QString found = QStandardPaths::findExecutable("mkfs.vfat");
        return found.isEmpty() ? QStandardPaths::findExecutable("mkfs.vfat", {"/usr/sbin", "/sbin"})
                               : found;
    }

public:
    // Makes an image file, formats it and mounts it, stopping at the first step that fails. A
    // constructor cannot return a result, so the reason is left in `failure` and `mounted_` stays
    // false.
    explicit FatStick(const QString& folder)
        : image_(folder + "/stick.img"), mount_(folder + "/stick") {
        QDir().mkpath(mount_);
        // truncate only sets the size of the file and must come first, since mkfs.vfat formats the
        // space it finds; -F 32 asks for FAT32 instead of leaving the choice to the tool.
        if (QProcess::execute("truncate", {"-s", "40M", image_}) != 0 ||
            QProcess::execute(mkfsVfat(), {"-F", "32", image_}) != 0) {
            failure = "mkfs.vfat (dosfstools) could not make a FAT image";
            return;
        }
        if (asRoot("mount", {"-o", "loop," + ownedByUs(), image_, mount_}) == 0) {
            kernel_ = true;
        } else if (asRoot("fusefat", {"-o", "rw+,allow_other", image_, mount_}) != 0 ||
                   QProcess::execute("mountpoint", {"-q", mount_}) != 0) {
            // fusefat may say it mounted when it could not: the mount point tells.
            failure = "neither the kernel (vfat) nor fusefat could mount a FAT image here";
            return;
        }
        mounted_ = true;
    }
    ~FatStick() {
        // A kernel mount is undone with umount as root. A FUSE mount is first released with
        // fusermount, and umount as root follows only if that fails. Nothing is done when the
        // constructor gave up before mounting.
        if (mounted_ && (kernel_ || QProcess::execute("fusermount", {"-u", mount_}) != 0))
            asRoot("umount", {mount_});
    }
    QString path() const { return mount_; }
    // Empty when the stick is mounted. Check it before using path(), which returns the folder even
    // when nothing is mounted there, and writes would then land on the ordinary disk.
    QString failure;

private:
    QString image_, mount_;
    bool kernel_ = false;
    bool mounted_ = false;
};

TEST_F(EditorWrite, WritesToAFatStickAndRefusesNamesItCannotHold) {
    // A local object, so it is unmounted when the test body ends, before the fixture removes the
    // temporary folder that holds the image and the mount point.
    FatStick fat(stick.path());
    ASSERT_TRUE(fat.failure.isEmpty()) << fat.failure.toStdString();
    album.writePicture("pic/when: 10.00.jpg", 10, 10, Qt::blue);
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\n[1]\r\nPath=when: 10.00.jpg\r\n");
    // The list was changed on disk behind the editor, so it has to load the album again before
    // writing.
    editor.FormActivate();
    ModalCatcher catcher(QMessageBox::Ok);
    writeTo(fat.path());
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].contains("when: 10.00.jpg")) << catcher.texts[0].toStdString();
    // Not even a.jpg, which FAT could hold, may be there: names are checked before the first file
    // is copied.
    EXPECT_TRUE(filesBelow(fat.path()).isEmpty());

    // The photo with the colon stays in the album's pic folder but is no longer listed, so it must
    // not block the copy.
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\n[1]\r\nPath=pic\\sub\\b.jpg\r\n");
    editor.FormActivate();
    writeTo(fat.path());
    ASSERT_EQ(catcher.texts.size(), 2);
    ASSERT_TRUE(catcher.texts[1].contains("можно извлечь")) << catcher.texts[1].toStdString();
    for (const QString& file : {"mrl.bin", "mrl.lst", "mrl/l.bmp", "pic/a.jpg", "pic/sub/b.jpg",
                                "mrl-runtime/lib/libsample.so"})
        EXPECT_EQ(readBytes(fat.path() + "/" + file), readBytes(album.file(file)))
            << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fat.path() + "/pic/when: 10.00.jpg"));
    // The page's date line is the photo's modification time: it reaches the stick too.
    EXPECT_EQ(QFileInfo(fat.path() + "/pic/a.jpg").lastModified().toSecsSinceEpoch(), 1300000000);
}

TEST(AlbumWriterNames, FatForbiddenNames) {
    // The flag is the expected answer. Besides the forbidden characters, a dot or a space at the
    // end of a name counts, while a dot at its start does not.
    const std::pair<const char*, bool> cases[] = {
        {"a.jpg", false},   {"лето 2020.jpg", false}, {"🎂.jpg", false}, {"a:b.jpg", true},
        {"a*.jpg", true},   {"a?.jpg", true},         {"a\"b", true},   {"a<b>", true},
        {"a|b", true},      {"a\\b", true},           {"name.", true},  {"name ", true},
        {".hidden", false},
    };
    for (const auto& [name, forbidden] : cases)
        EXPECT_EQ(mrl::isForbiddenOnFat(QString::fromUtf8(name)), forbidden) << name;
}

} // namespace
