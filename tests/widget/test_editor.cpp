// The album editor window in-process: loading, row selection, the modified marker as the
// keyboard sets it, the commands, the settings it writes at once, the photo date, saving
// and the close question.
#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "editor/FittedPicture.h"
#include "editor/options.h"
#include "services/album/AlbumItems.h"
#include "services/sysdocs/FileTimes.h"
#include "services/page/NewGraph.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"
#include "support/ExifBlocks.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// Drives a real TfrmOptions window against an album folder that the fixture fills with three
// pictures. A test writes mrl.lst and mrl.ini as it needs them, opens the editor, then acts
// through clicks, key events or direct calls to the handlers. Results are read back from the
// widgets and from the files on disk. The commands work on the selected row, so a click on a row
// usually comes first. ModalCatcher answers message boxes and records their titles and texts, so
// it has to exist before the step that raises a box.
QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives a marker text instead of an empty array, so a missing
    // file does not compare equal to an empty one. The vanished-list case depends on this: its "on
    // disk" content is the marker until a save creates the file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class Editor : public ::testing::Test {
protected:
    // The three pictures differ in size (40x30, 30x40, 20x20), so the size of the preview tells
    // which photo is being shown.
    void SetUp() override {
        a = album.writePicture("pic/a.jpg", 40, 30, Qt::red);
        b = album.writePicture("pic/b.jpg", 30, 40, Qt::green);
        c = album.writePicture("pic/c.jpg", 20, 20, Qt::blue);
    }
    // Also used to open the editor again after it was hidden or closed, which makes it load
    // afresh. A failed ASSERT here returns from this helper alone; the calling test carries on.
    void open() {
        editor.show();
        QCoreApplication::processEvents(); // the load runs once the window is up
        ASSERT_TRUE(editor.isVisible());
    }
    // Selects a row as the user does: a mouse click on it, which runs the select-row handler.
    void click(int row) {
        const QRect rowRect = editor.lbxFiles->visualRect(editor.albumItems()->index(row));
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the list widget around it.
        QTest::mouseClick(editor.lbxFiles->viewport(), Qt::LeftButton, {}, rowRect.center());
    }
    // Items are held as "path|caption". This drops the captions for tests that look at nothing but
    // the order of the photos.
    QStringList paths() const {
        QStringList result;
        for (const QString& item : editor.items())
            result.append(mrl::ItemPath(item));
        return result;
    }

    // Declared before the editor, so the folder exists when the window is constructed and is still
    // there when the window is destroyed.
    AlbumFolder album;
    QString a, b, c;
    TfrmOptions editor;
};

TEST_F(Editor, OpensFromTheListWithItsSettingsAndReloadsOnEveryOpening) {
    // One entry names the folder with a backslash and the other is a bare file name; both must
    // resolve to full paths in pic. The first caption holds a bar itself, so an item has to be
    // split at its first bar: the path ends there and "blue | sea" stays whole.
    album.write("mrl.lst", "[0]\r\nPath=pic\\c.jpg\r\nText=blue | sea\r\n[1]\r\nPath=a.jpg\r\n");
    album.write("mrl.ini", "[Pic]\r\nFont=1,0,-16,DejaVu Serif,0,12,1\r\n"
                           "[Options]\r\nStayOnTop=1\r\n");
    open();
    EXPECT_EQ(editor.items(), QStringList({c + "|blue | sea", a + "|"}));
    EXPECT_EQ(editor.selectedRow(), -1);
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(editor.lbxFiles->isVisible());
    EXPECT_TRUE(editor.chxStayOnTop->isChecked());
    EXPECT_EQ(editor.sampleFont().name, "DejaVu Serif");
    EXPECT_EQ(editor.windowTitle(), "Подготовка фотоальбома...");
    EXPECT_EQ(editor.size(), QSize(696, 480));
    EXPECT_EQ(editor.minimumSize(), QSize(696, 480));

    click(1);
    editor.tbnTopClick();
    ASSERT_TRUE(editor.isModified());
    EXPECT_EQ(editor.statusPanels[1]->text(), "ИЗМ");
    // hide() does not go through close(), so no question is asked and the moved row is simply
    // dropped. The next opening reads the list again and brings back the order c, a.
    editor.hide();
    album.write("mrl.ini", ""); // without the keys the controls keep what they show
    open();
    EXPECT_EQ(paths(), QStringList({c, a})) << "unsaved changes are gone";
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(editor.statusPanels[1]->text(), "");
    EXPECT_EQ(editor.selectedRow(), -1);
    EXPECT_TRUE(editor.chxStayOnTop->isChecked());
    EXPECT_EQ(editor.sampleFont().name, "DejaVu Serif");
}

// With no mrl.lst the editor falls back to the pictures found in pic, with empty captions. Many
// tests below start from this state, where rows 0, 1 and 2 are a, b and c.
TEST_F(Editor, WithoutAListShowsThePhotoFolder) {
    open();
    EXPECT_EQ(editor.items(), QStringList({a + "|", b + "|", c + "|"}));
}

TEST_F(Editor, SelectingARowShowsItsDatePreviewAndCaptionWithoutMarking) {
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=x|y\r\n[1]\r\nPath=b.jpg\r\n");
    mrl::setFileModificationTime(b, QDateTime(QDate(2009, 7, 14), QTime(18, 42, 10)));
    open();
    // A QDateEdit carries a time part as well. An odd one is planted here to show that the time
    // picker is filled from the file's 18:42:10 and not from this widget.
    editor.dtpDate->setTime(QTime(5, 6));
    click(1);
    EXPECT_EQ(editor.dtpDate->date(), QDate(2009, 7, 14));
    EXPECT_EQ(editor.dtpTime->time(), QTime(18, 42, 10));
    EXPECT_EQ(editor.imgPic->picture().size(), QSize(30, 40));
    EXPECT_EQ(editor.edtText->text(), "");
    click(0);
    EXPECT_EQ(editor.edtText->text(), "x|y");
    EXPECT_FALSE(editor.isModified());

    editor.edtText->setText("новая подпись");
    EXPECT_EQ(editor.items().at(0), a + "|новая подпись");
    EXPECT_FALSE(editor.isModified()) << "only the keyboard sets the marker";
    // The picture lands fitted and centred in the preview.
    EXPECT_EQ(mrl::FittedPicture::fittedRect({40, 30}, {200, 100}), QRect(33, 0, 133, 100));
}

// The marker follows the key, not the change of text. Ctrl+C and Esc mark although they leave the
// caption alone, while Delete removes a character and does not mark.
TEST_F(Editor, KeysThatReachTheCaptionAsCharactersSetTheMarker) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool marks;
    } const cases[] = {
        {Qt::Key_A, Qt::NoModifier, true},         {Qt::Key_5, Qt::NoModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},     {Qt::Key_Backspace, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},    {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_C, Qt::ControlModifier, true},    {Qt::Key_V, Qt::ControlModifier, true},
        {Qt::Key_X, Qt::ControlModifier, true},    {Qt::Key_Delete, Qt::NoModifier, false},
        {Qt::Key_Left, Qt::NoModifier, false},     {Qt::Key_Home, Qt::NoModifier, false},
        {Qt::Key_Shift, Qt::ShiftModifier, false}, {Qt::Key_F5, Qt::NoModifier, false},
    };
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=abc\r\n");
    open();
    click(0);
    for (const Case& k : cases) {
        // Each key starts from a cleared marker, or an earlier key would hide a failure. With the
        // cursor at the start, Delete has a character ahead of it, while Backspace has none behind
        // it and must mark all the same.
        editor.ClearModified();
        editor.edtText->setCursorPosition(0);
        QTest::keyClick(editor.edtText, k.key, k.modifiers);
        EXPECT_EQ(editor.isModified(), k.marks) << "key " << k.key;
        EXPECT_TRUE(editor.isVisible()) << "Esc does not close the editor";
    }
    // Delete changed the caption and the item without marking anything.
    EXPECT_EQ(editor.items().at(0), a + "|" + editor.edtText->text());
    // Makes sure the keys really altered the caption; otherwise the comparison above would hold
    // even if the item had never followed the box.
    EXPECT_NE(editor.edtText->text(), "abc");
}

TEST_F(Editor, TheCaptionBoxHoldsOneLineOfAtMost2047Characters) {
    open();
    EXPECT_EQ(editor.edtText->maxLength(), 2047);
    editor.edtText->setText("one");
    // Text with a line break is refused whole: neither "two" nor a joined "twolines" may end up
    // behind "one".
    editor.edtText->insert("two\nlines");
    EXPECT_EQ(editor.edtText->text(), "one");
}

// Walks one list through the commands, starting from a, b, c with c selected. The selection has to
// travel with the moved item, since the next command acts on whatever row is selected then.
TEST_F(Editor, CommandsMoveTheSelectedItemAndMarkOnlyWhenTheyWork) {
    open();
    click(2);
    editor.tbnBottomClick();
    EXPECT_FALSE(editor.isModified()) << "the last item cannot go lower";
    editor.tbnTopClick();
    EXPECT_EQ(paths(), QStringList({c, a, b}));
    EXPECT_EQ(editor.selectedRow(), 0);
    EXPECT_TRUE(editor.isModified());
    editor.ClearModified();
    // Up on the first row changes nothing and leaves the marker clear, unlike Top on the same row
    // just below.
    editor.tbnUpClick();
    EXPECT_FALSE(editor.isModified());
    editor.tbnTopClick();
    EXPECT_TRUE(editor.isModified()) << "to the top on the first item still counts";
    editor.tbnDownClick();
    EXPECT_EQ(editor.selectedRow(), 1);
    // Down has made the order a, c, b with c at row 1. Deleting it selects the row above, row 0.
    // Deleting a there leaves nothing above, so the selection becomes -1 although b is still
    // listed, and a further delete does nothing.
    editor.tbnDelClick();
    EXPECT_EQ(paths(), QStringList({a, b}));
    EXPECT_EQ(editor.selectedRow(), 0);
    editor.tbnDelClick();
    EXPECT_EQ(paths(), QStringList({b}));
    EXPECT_EQ(editor.selectedRow(), -1);
    editor.ClearModified();
    editor.tbnDelClick();
    EXPECT_EQ(paths(), QStringList({b}));
    EXPECT_FALSE(editor.isModified());
}

// After a delete the selection moves without a click, so the caption box and the preview must be
// refreshed by the delete itself. If they kept the old contents, the next typed character would
// put the deleted photo's caption into another item.
TEST_F(Editor, AfterADeleteTheCaptionBoxShowsTheItemItWritesInto) {
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=first\r\n[1]\r\nPath=b.jpg\r\n"
                           "Text=second\r\n[2]\r\nPath=c.jpg\r\nText=third\r\n");
    open();
    click(2);
    editor.tbnDelClick();
    ASSERT_EQ(editor.selectedRow(), 1);
    EXPECT_EQ(editor.edtText->text(), "second");
    // 30x40 is the size of b, so the preview has moved on from the deleted c together with the
    // caption.
    EXPECT_EQ(editor.imgPic->picture().size(), QSize(30, 40));
    QTest::keyClicks(editor.edtText, "!");
    EXPECT_EQ(editor.items(), QStringList({a + "|first", b + "|second!"}));

    click(0);
    editor.tbnDelClick();
    ASSERT_EQ(editor.selectedRow(), -1);
    EXPECT_EQ(editor.edtText->text(), "");
    EXPECT_TRUE(editor.imgPic->picture().isNull());
    // With no row selected the typed character must go nowhere; the remaining item b keeps its
    // caption.
    QTest::keyClicks(editor.edtText, "x");
    EXPECT_EQ(editor.items(), QStringList({b + "|second!"})) << "no item is selected to take it";
}

TEST_F(Editor, TheCaptionBoxAlwaysWritesIntoTheRowItShows) {
    album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=cap A\r\n[1]\r\nPath=b.jpg\r\n"
                           "Text=cap B\r\n");
    // A date the photo's date cannot be read from: selecting the row reports it.
    {
        // The time is set through Qt directly, because the editor refuses years before 1980.
        // setFileTime needs an open file, and the block closes it again before the editor reads
        // the photo.
        QFile photo(b);
        ASSERT_TRUE(photo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(photo.setFileTime(QDateTime(QDate(1973, 5, 1), QTime(12, 0)),
                                      QFileDevice::FileModificationTime));
    }
    // Created before the clicks, because selecting row 1 raises an error box that would otherwise
    // wait for a user.
    ModalCatcher catcher;
    open();
    click(0);
    click(1);
    EXPECT_EQ(catcher.texts.size(), 1) << "the date error is reported";
    EXPECT_EQ(editor.edtText->text(), "cap B");
    // The failed date does not stop the row change halfway: the caption is already that of b, and
    // the preview is emptied so that a's picture is not left beside it.
    EXPECT_TRUE(editor.imgPic->picture().isNull()) << "no picture of the other photo";
    QTest::keyClicks(editor.edtText, "!");
    EXPECT_EQ(editor.items(), QStringList({a + "|cap A", b + "|cap B!"}));

    // Ctrl+click on the selected row leaves it selected: the box keeps an item to write to.
    const QRect rowRect = editor.lbxFiles->visualRect(editor.albumItems()->index(1));
    QTest::mouseClick(editor.lbxFiles->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rowRect.center());
    EXPECT_EQ(editor.selectedRow(), 1);
    QTest::keyClicks(editor.edtText, "?");
    EXPECT_EQ(editor.items().at(1), b + "|cap B!?");
}

TEST_F(Editor, FontAndStayOnTopAreWrittenAtOnceAndLeaveTheMarker) {
    open();
    // chooseFont is a replaceable function, so no real font dialog opens. An empty result stands
    // for a cancelled dialog.
    editor.chooseFont = [](const QFont&) -> std::optional<QFont> { return std::nullopt; };
    editor.btnFontClick();
    EXPECT_FALSE(QFile::exists(album.file("mrl.ini"))) << "a cancelled dialog writes nothing";

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    chosen.setItalic(true);
    QFont preset;
    // Keeps the font the editor offers as the preset and returns the test's own. It holds chosen
    // by reference, so the later change to 20 points is what the next call returns.
    editor.chooseFont = [&](const QFont& given) -> std::optional<QFont> {
        preset = given;
        return chosen;
    };
    QTest::mouseClick(editor.pnlFont, Qt::LeftButton); // the sample acts as the button
    EXPECT_EQ(editor.sampleFont().name, "DejaVu Serif");
    EXPECT_EQ(editor.sampleFont().size, 14);
    // Bold and italic together are stored as style 3. The size 14 and this 3 are also the last two
    // fields of the Font line checked below.
    EXPECT_EQ(editor.sampleFont().style, 3);
    EXPECT_TRUE(readAll(album.file("mrl.ini"))
                    .contains("[Pic]\r\nFont=1,-16777208,-19,DejaVu Serif,d,14,3"))
        << readAll(album.file("mrl.ini")).toStdString();

    editor.chxStayOnTop->click();
    EXPECT_TRUE(readAll(album.file("mrl.ini")).contains("[Options]\r\nStayOnTop=1\r\n"));
    // The second click writes 0 and leaves the box unchecked, which is the state the failed write
    // further down must fall back to.
    editor.chxStayOnTop->click();
    EXPECT_TRUE(readAll(album.file("mrl.ini")).contains("[Options]\r\nStayOnTop=0\r\n"));
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(preset.family(), mrl::toQFont(mrl::StoredFont()).family())
        << "preset with the sample";
    EXPECT_EQ(preset.pixelSize(), mrl::toQFont(mrl::StoredFont()).pixelSize());

    // A settings file that cannot be written: the error is shown, and neither the box nor
    // the sample claims a change that was not stored.
    QFile::setPermissions(album.file("mrl.ini"), QFile::ReadOwner);
    ModalCatcher catcher;
    {
        // File permissions do not hold back root, hence this object around the two writes that are
        // meant to fail. The block ends before the results are checked.
        mrl::test::AsOrdinaryUser user;
        editor.chxStayOnTop->click();
        chosen.setPointSize(20);
        editor.btnFont->click();
    }
    EXPECT_EQ(catcher.texts.size(), 2);
    // The click had ticked the box, so it has to be put back after the failed write. Likewise the
    // sample stays at 14 although 20 was chosen.
    EXPECT_FALSE(editor.chxStayOnTop->isChecked());
    EXPECT_EQ(editor.sampleFont().size, 14);
}

TEST_F(Editor, TheDateButtonSetsOnlyTheModificationTimeInTwoSecondSteps) {
    open();
    click(0); // reads the photo for the preview
    // Taken after the click, because reading the photo for the preview may itself move the access
    // time that is compared later.
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(a).constData(), &before), 0);
    editor.dtpDate->setDate(QDate(2011, 3, 9));
    // An odd second on purpose: times are stored in steps of two seconds, rounded down, so 37
    // becomes 36.
    editor.dtpTime->setTime(QTime(7, 8, 37));
    editor.sbnSetDTClick();
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(a).constData(), &after), 0);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(after.st_mtim.tv_sec),
              QDateTime(QDate(2011, 3, 9), QTime(7, 8, 36)));
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec) << "the access time stays";
    EXPECT_EQ(after.st_atim.tv_nsec, before.st_atim.tv_nsec);
    EXPECT_FALSE(editor.isModified());

    // A date that cannot be stored, and a read-only photo, keep the old time and say so.
    ModalCatcher catcher;
    // The photo is still writable here, so the date alone is the cause of the first refusal. The
    // second attempt uses a valid date on a read-only file, and each message must name its own
    // cause.
    editor.dtpDate->setDate(QDate(1975, 5, 5));
    editor.sbnSetDT->click();
    QFile::setPermissions(a, QFileDevice::ReadOwner);
    editor.dtpDate->setDate(QDate(2015, 5, 5));
    editor.sbnSetDT->click();
    struct stat unchanged {};
    ASSERT_EQ(stat(QFile::encodeName(a).constData(), &unchanged), 0);
    // Both refusals must leave the time of the successful change from 2011, not some value in
    // between.
    EXPECT_EQ(unchanged.st_mtim.tv_sec, after.st_mtim.tv_sec);
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_EQ(catcher.texts[0], "Дату фото " + a +
                                    " изменить не удалось: дата должна быть не "
                                    "раньше 1980 и не позже 2107 года. У фото "
                                    "осталась прежняя дата.");
    EXPECT_EQ(catcher.texts[1], "Дату фото " + a +
                                    " изменить не удалось: файл только для "
                                    "чтения или носитель защищён от записи. У "
                                    "фото осталась прежняя дата.");
}

TEST_F(Editor, SavingClearsTheMarkerAndAFailedSaveKeepsItAndTheOldList) {
    open();
    click(2);
    // Moves c to the top with the selection following, so the saved list starts with c as [0], and
    // the caption set further down goes into that same entry.
    editor.tbnTopClick();
    editor.tbnSave->trigger();
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(readAll(album.file("mrl.lst")).contains("[0]\r\nPath=pic\\c.jpg\r\nText=\r\n"));
    const QByteArray saved = readAll(album.file("mrl.lst"));

    // Any script and emoji are saved; a file name that holds a line break cannot be.
    ModalCatcher catcher;
    editor.edtText->setText("кот 🐈");
    // setText leaves the marker clear, so this also shows that the save command writes the list
    // even when nothing is marked as changed.
    editor.tbnSave->trigger();
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.value(0).toStdString();
    EXPECT_TRUE(readAll(album.file("mrl.lst")).contains("Text=кот 🐈\r\n"));
    const QByteArray withEmoji = readAll(album.file("mrl.lst"));

    // An entry keeps its path on one Path= line, so a name with a line break in it has no valid
    // form in the list.
    const QString broken = album.writePicture("pic/line\nbreak.jpg", 20, 20);
    editor.albumItems()->append(mrl::MakeItem(broken, QString()));
    // Appending straight to the item list is not one of the marking actions, so the marker is set
    // by hand. The failed save must then leave it set.
    editor.MarkModified();
    editor.tbnSave->trigger();
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_EQ(catcher.titles[0], "Фотоальбом");
    EXPECT_TRUE(catcher.texts[0].contains(broken)) << catcher.texts[0].toStdString();
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(readAll(album.file("mrl.lst")), withEmoji);
    // Proves that the emoji save did change the file, so the check above compares with the latest
    // good list and not with the first one.
    EXPECT_NE(withEmoji, saved);
}

// Yes saves and closes, No closes without saving but still drops the marker, and Cancel changes
// nothing.
TEST_F(Editor, TheCloseQuestionSavesDiscardsOrStays) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool closes;
        bool saved;
        bool modifiedAfter;
    } const cases[] = {
        {QMessageBox::Yes, true, true, false},
        {QMessageBox::No, true, false, false},
        {QMessageBox::Cancel, false, false, true},
    };
    for (const Case& k : cases) {
        // Each pass starts without a list, so the file's existence afterwards tells whether this
        // pass saved it, and row 1 is again b from the photo folder.
        QFile::remove(album.file("mrl.lst"));
        open();
        click(1);
        editor.tbnTopClick();
        ModalCatcher catcher(k.answer);
        editor.tbnClose->trigger();
        ASSERT_EQ(catcher.texts.size(), 1);
        EXPECT_EQ(catcher.titles[0], "Confirm");
        EXPECT_EQ(catcher.texts[0], "Список был изменен.\nВы хотите его сохранить?");
        EXPECT_EQ(editor.isVisible(), !k.closes);
        EXPECT_EQ(QFile::exists(album.file("mrl.lst")), k.saved);
        EXPECT_EQ(editor.isModified(), k.modifiedAfter);
        EXPECT_EQ(editor.statusPanels[1]->text(), k.modifiedAfter ? "ИЗМ" : "");
        // After Cancel the window is still open and marked. Clearing the marker lets it close
        // without a second question, ready for the next pass.
        editor.ClearModified();
        editor.close();
    }
    open();
    ModalCatcher silent;
    EXPECT_TRUE(editor.close()) << "without changes the editor closes at once";
    EXPECT_TRUE(silent.texts.isEmpty());
}

TEST_F(Editor, AFailedSaveOnYesKeepsTheEditorOpenAndMarked) {
    open();
    editor.albumItems()->append(
        mrl::MakeItem(album.writePicture("pic/line\nbreak.jpg", 20, 20), QString()));
    editor.MarkModified();
    // The same Yes answers the save question and then dismisses the error box that follows it.
    ModalCatcher catcher(QMessageBox::Yes);
    EXPECT_FALSE(editor.close());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.isModified());
    ASSERT_EQ(catcher.texts.size(), 2); // the question, then the error
    EXPECT_FALSE(QFile::exists(album.file("mrl.lst")));
    editor.ClearModified();
}

// A list that someone else changed, made or removed while the editor was open is replaced
// only after a question whose default keeps it; keeping it keeps the edits unsaved too.
TEST_F(Editor, AListChangedOnDiskIsReplacedOnlyAfterAQuestion) {
    // listAtOpening decides whether the editor loads a list or the photo folder. change then
    // alters the disk behind its back, and says is the part of the question that must name what
    // happened.
    struct Case {
        const char* name;
        bool listAtOpening;
        std::function<void(AlbumFolder&)> change;
        const char* says;
    } const cases[] = {
        {"changed", true,
         [](AlbumFolder& f) { f.write("mrl.lst", "[0]\r\nPath=pic\\b.jpg\r\nText=чужое\r\n"); },
         "изменён другой программой"},
        {"appeared", false,
         [](AlbumFolder& f) { f.write("mrl.lst", "[0]\r\nPath=pic\\b.jpg\r\nText=чужое\r\n"); },
         "появился"},
        {"vanished", true, [](AlbumFolder& f) { QFile::remove(f.file("mrl.lst")); }, "удалён"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(album.file("mrl.lst"));
        if (k.listAtOpening)
            album.write("mrl.lst", "[0]\r\nPath=pic\\a.jpg\r\nText=своё\r\n");
        open();
        k.change(album);
        const QByteArray onDisk = readAll(album.file("mrl.lst"));
        click(0);
        editor.tbnBottomClick();
        // Bottom changes something only when there is more than one row. A list written above
        // holds just a, which is already last, so the marker is set by hand to make every case
        // count as edited.
        editor.MarkModified();

        {
            ModalCatcher keep(QMessageBox::NoButton); // each box's default button
            editor.tbnSave->trigger();
            ASSERT_EQ(keep.texts.size(), 1);
            EXPECT_EQ(keep.titles[0], "Confirm");
            EXPECT_TRUE(keep.texts[0].contains(album.file("mrl.lst")))
                << keep.texts[0].toStdString();
            EXPECT_TRUE(keep.texts[0].contains(QString::fromUtf8(k.says)))
                << keep.texts[0].toStdString();
            EXPECT_EQ(readAll(album.file("mrl.lst")), onDisk);
            EXPECT_TRUE(editor.isModified());

            // Closing with "save" asks again; keeping the file keeps the editor open.
            EXPECT_FALSE(editor.close());
            // One box came from the save command and two from close(): the question about saving,
            // whose default leads to a save, and then the replace question again, whose default
            // keeps the file.
            EXPECT_EQ(keep.texts.size(), 3);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_TRUE(editor.isModified());
            EXPECT_EQ(readAll(album.file("mrl.lst")), onDisk);
        }

        {
            ModalCatcher replace(QMessageBox::Yes);
            editor.tbnSave->trigger();
            EXPECT_EQ(replace.texts.size(), 1);
        }
        EXPECT_FALSE(editor.isModified());
        // For the vanished list onDisk is the "<missing>" marker, so here the comparison means
        // that the file was created again.
        EXPECT_NE(readAll(album.file("mrl.lst")), onDisk);
        ModalCatcher silent;
        editor.MarkModified();
        editor.tbnSave->trigger();
        EXPECT_TRUE(silent.texts.isEmpty()) << "after its own save the list is its own again";
        EXPECT_FALSE(editor.isModified());
        editor.close();
    }
}

// An album folder renamed or moved away while the program runs is reported, and the editor
// does not show it as an empty album that a save would write over.
TEST_F(Editor, AVanishedAlbumFolderIsReportedNotShownEmpty) {
    album.write("mrl.lst", "[0]\r\nPath=pic\\a.jpg\r\nText=своё\r\n");
    // The path ends with a slash. Without removing it, "-moved" would name something inside the
    // folder instead of a sibling to rename it to.
    const QString folder = album.path().chopped(1);
    ASSERT_TRUE(QFile::rename(folder, folder + "-moved"));
    ModalCatcher catcher;
    // Shown directly and not through open(), which asserts that the window is visible; here it
    // must stay hidden.
    editor.show();
    QCoreApplication::processEvents();
    // The folder is moved back before the results are checked, so a failed ASSERT below does not
    // leave it under the other name, and mrl.lst can be read again.
    ASSERT_TRUE(QFile::rename(folder + "-moved", folder));
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].startsWith("Папка альбома " + folder + "/ не найдена"))
        << catcher.texts[0].toStdString();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(readAll(album.file("mrl.lst")).contains("Text=своё"));

    // Moved away while the editor is open: the save refuses, naming the folder.
    open();
    editor.MarkModified();
    ASSERT_TRUE(QFile::rename(folder, folder + "-moved"));
    editor.tbnSave->trigger();
    ASSERT_TRUE(QFile::rename(folder + "-moved", folder));
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_TRUE(catcher.texts[1].contains("не найдена")) << catcher.texts[1].toStdString();
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(readAll(album.file("mrl.lst")).contains("Text=своё"));
    editor.ClearModified();
}

// A huge photo's preview is decoded for the screen, not in full, and stays sharp at any size the
// preview can take.
TEST_F(Editor, PreviewOfAHugePhotoIsDecodedForTheScreenOnly) {
    const QString huge = album.writePicture("pic/huge.jpg", 4000, 3000, Qt::darkCyan);
    open();
    click(editor.items().indexOf(huge + "|"));
    const QImage& preview = editor.imgPic->picture();
    ASSERT_FALSE(preview.isNull());
    // Less than half the photo's width shows that the decoder was asked for a reduced picture.
    EXPECT_LT(preview.width(), 4000 / 2);
    const QSize screen = editor.screen()->size();
    for (const QSize area : {editor.imgPic->size(), screen}) {
        // Works out the room the whole photo would take. In an area of 1600x900 the smaller scale
        // is 0.3, giving 1200x900; a preview with fewer pixels than that would have to be enlarged
        // and would look blurred.
        const QRect place = mrl::FittedPicture::fittedRect({4000, 3000}, area);
        EXPECT_GE(preview.width(), place.width());
        EXPECT_GE(preview.height(), place.height());
        // The reduced picture must keep the 4:3 proportions closely enough to fit to the very same
        // size, since even a small rounding difference would shift its place.
        EXPECT_EQ(mrl::FittedPicture::fittedRect(preview.size(), area).size(), place.size())
            << "the same place as the whole photo's";
    }
}

} // namespace

// The camera-dates command on a table of photos: with a camera date (the original one
// preferred), with only the file's DateTime, without any, with a damaged one, a bitmap and a
// read-only photo.
TEST_F(Editor, CameraDatesReplaceTheTimesOfEveryPhotoThatHasOneAfterAQuestion) {
    const QImage small = mrl::test::quarters(16, 16);
    struct Case {
        const char* name;
        QByteArray bytes;
        QDateTime expected; // invalid: the time stays
    };
    mrl::test::ExifFields both;
    // The odd second 59 is expected back as 58, because of the two-second steps. The later
    // dateTime beside it must lose to the original date.
    both.dateTimeOriginal = "2010:06:15 14:37:59";
    both.dateTime = "2019:01:01 00:00:00";
    mrl::test::ExifFields onlyDateTime;
    // A real leap day in the other field, and an even second, so this time comes back unchanged.
    onlyDateTime.dateTime = "2012:02:29 23:59:58";
    onlyDateTime.littleEndian = true;
    mrl::test::ExifFields zeros;
    zeros.dateTimeOriginal = "0000:00:00 00:00:00";
    mrl::test::ExifFields impossible;
    // 31 February has the right form but is no date, so it must be rejected and not rolled over
    // into March.
    impossible.dateTimeOriginal = "2011:02:31 10:00:00";
    mrl::test::ExifFields early;
    early.dateTimeOriginal = "1975:05:05 10:00:00";
    // The first two entries have a usable date, and the other six must keep their time. "no exif"
    // cuts the 24 bytes (4 + 6 + 8 + 6) after the first two, and "damaged" puts a payload cut to
    // 40 bytes in their place.
    const Case cases[] = {
        {"original", mrl::test::cameraJpeg(small, both),
         QDateTime(QDate(2010, 6, 15), QTime(14, 37, 58))},
        {"datetime", mrl::test::cameraJpeg(small, onlyDateTime),
         QDateTime(QDate(2012, 2, 29), QTime(23, 59, 58))},
        {"none", mrl::test::cameraJpeg(small, mrl::test::withOrientation(6)), {}},
        {"no exif", mrl::test::cameraJpeg(small, {}).remove(2, 4 + 6 + 8 + 6), {}},
        {"zeros", mrl::test::cameraJpeg(small, zeros), {}},
        {"impossible", mrl::test::cameraJpeg(small, impossible), {}},
        {"before 1980", mrl::test::cameraJpeg(small, early), {}},
        {"damaged",
         mrl::test::withApp1(mrl::test::cameraJpeg(small, {}).remove(2, 24),
                             mrl::test::exifPayload(both).left(40)),
         {}},
    };
    QString list;
    QStringList paths;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        paths.append(album.write(QStringLiteral("pic/%1.jpg").arg(cases[n].name), cases[n].bytes));
        list += QStringLiteral("[%1]\r\nPath=%2\r\n").arg(n).arg(paths.last());
    }
    const QString bitmap = album.writePicture("pic/bitmap.bmp", 8, 8);
    list += QStringLiteral("[%1]\r\nPath=%2\r\n").arg(std::size(cases)).arg(bitmap);
    album.write("mrl.lst", list.toUtf8());
    // One common time with an even second, set after the files are written, so a photo left alone
    // is told apart from a changed one by exact comparison.
    const QDateTime untouched(QDate(2001, 1, 1), QTime(12, 0));
    for (const QString& path : paths + QStringList{bitmap})
        mrl::setFileModificationTime(path, untouched);

    open();
    ASSERT_EQ(editor.items().size(), int(std::size(cases)) + 1);
    // Selects the "original" photo so that the pickers show its old time; they must later take the
    // new one without another click.
    click(0);
    {
        // The block removes this declining catcher before the one that answers Yes is created.
        ModalCatcher declines(QMessageBox::No);
        editor.sbnCameraDates->click();
        ASSERT_EQ(declines.texts.size(), 1);
    }
    EXPECT_EQ(SysDocs::GetFileDateTime(paths[0]), untouched) << "declined: nothing changes";

    ModalCatcher catcher(QMessageBox::Yes);
    editor.sbnCameraDates->click();
    for (std::size_t n = 0; n < std::size(cases); ++n)
        EXPECT_EQ(SysDocs::GetFileDateTime(paths[n]),
                  cases[n].expected.isValid() ? cases[n].expected : untouched)
            << cases[n].name;
    EXPECT_EQ(SysDocs::GetFileDateTime(bitmap), untouched);
    EXPECT_EQ(editor.dtpDate->date(), QDate(2010, 6, 15)) << "the pickers follow";
    EXPECT_EQ(editor.dtpTime->time(), QTime(14, 37, 58));
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_EQ(catcher.titles[0], "Confirm");
    EXPECT_EQ(catcher.titles[1], "Фотоальбом");
    // The 2 stands for the "original" and "datetime" photos, whose times were replaced.
    EXPECT_TRUE(catcher.texts[1].contains(": 2.")) << catcher.texts[1].toStdString();
    EXPECT_TRUE(catcher.texts[1].contains("оставлены как были: 6."))
        << catcher.texts[1].toStdString();
    // The dates live in the photo files and not in the list, so there is nothing for the editor to
    // save.
    EXPECT_FALSE(editor.isModified());
}

TEST_F(Editor, CameraDatesLeaveAReadOnlyPhotoAndCountIt) {
    mrl::test::ExifFields dated;
    dated.dateTimeOriginal = "2010:06:15 14:37:59";
    const QString photo =
        album.write("pic/locked.jpg", mrl::test::cameraJpeg(mrl::test::quarters(16, 16), dated));
    album.write("mrl.lst", QStringLiteral("[0]\r\nPath=%1\r\n").arg(photo).toUtf8());
    // The list holds this one photo, so its time before the command is enough to show that nothing
    // was written.
    const QDateTime before = SysDocs::GetFileDateTime(photo);
    QFile::setPermissions(photo, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    open();
    ModalCatcher catcher(QMessageBox::Yes);
    editor.sbnCameraDates->click();
    EXPECT_EQ(SysDocs::GetFileDateTime(photo), before);
    // The question and the closing report. The photo that could not be changed is named in the
    // report and raises no box of its own.
    ASSERT_EQ(catcher.texts.size(), 2);
    EXPECT_TRUE(catcher.texts[1].contains("Не удалось изменить")) << catcher.texts[1].toStdString();
}
