// The add-pictures dialog in-process: what it offers, its two selection modes, the photos it
// returns in list order, the editor appending them, and the setting it writes at every opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

#include "editor/FittedPicture.h"
#include "editor/add_pic.h"
#include "editor/options.h"
#include "services/album/AlbumItems.h"
#include "support/AlbumFolder.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// A file that cannot be opened reads as empty, so a check for some text in it fails.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Editor and dialog are built before SetUp() writes the pictures, so the tests rely on the dialog
// searching the folder anew each time it is filled. The photos differ in size, format, folder and
// alphabet to tell them apart in the checks.
class AddPictures : public ::testing::Test {
protected:
    void SetUp() override {
        savedTmp_ = qgetenv("TMPDIR");
        // Temporary files whose place is taken from TMPDIR now go into a folder that is removed
        // with the fixture. The variable belongs to the whole process, so TearDown() puts the
        // earlier value back for later tests.
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        sub = album.writePicture("pic/2007/sub.jpg", 40, 30, Qt::red);
        latin = album.writePicture("pic/Sea.jpg", 40, 30, Qt::green);
        cyrillic = album.writePicture("pic/Лес.bmp", 20, 10, Qt::blue);
        empty = album.writePicture("pic/Empty.BMP", 10, 10, Qt::white);
        fresh = album.writePicture("pic/zoo.jpg", 64, 48, Qt::yellow);
        editor.setAddPicturesDialog(&dialog);
    }
    void TearDown() override { qputenv("TMPDIR", savedTmp_); }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // visualRect() gives viewport coordinates, which is why the click is sent to the viewport
        // and not to the list widget.
        const QRect place = dialog.lbxPhotos->visualRect(dialog.lbxPhotos->model()->index(row, 0));
        QTest::mouseClick(dialog.lbxPhotos->viewport(), Qt::LeftButton, modifiers, place.center());
    }
    // Gives `answer` once the opened dialog has filled its list.
    std::unique_ptr<QTimer> answerWhenFilled(std::function<void()> answer) {
        // The caller has to hold the returned timer until the dialog has closed, since destroying
        // it ends the watch. It must also be made before the call that opens the dialog, because
        // that call does not return until the dialog is answered.
        auto timer = std::make_unique<QTimer>();
        QTimer* watch = timer.get();
        QObject::connect(watch, &QTimer::timeout, [this, watch, answer] {
            // The list stays hidden while it is being filled, so a visible dialog alone is not
            // enough. A dialog with no photo to offer is never answered, so each test using this
            // must leave at least one.
            if (!dialog.isVisible() || dialog.lbxPhotos->isHidden() || dialog.photos().isEmpty())
                return;
            // Stopped first, so that events handled during the answer cannot give it a second
            // time, and a later opening in the same test is left to its own timer.
            watch->stop();
            answer();
        });
        watch->start(10);
        return timer;
    }
    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : dialog.lbxPhotos->selectionModel()->selectedRows())
            rows.append(index.row());
        // Sorted because the selection model does not promise the order of the rows on the screen.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    AlbumFolder album;
    QString sub, latin, cyrillic, empty, fresh;
    TfrmOptions editor;
    TfrmAddPic dialog;

private:
    QTemporaryDir temp_;
    QByteArray savedTmp_;
};

TEST_F(AddPictures, OffersThePhotosTheAlbumLacksAndWritesTheSettingAtOpening) {
    // Names that differ only in letter case count as held, in Cyrillic as well as Latin: SEA.JPG
    // hides Sea.jpg and лЕС.BMP hides Лес.bmp. The short path pic\zoo.jpg does not count as the
    // written photo, so that one is still offered.
    QString latinOtherCase = latin;
    latinOtherCase.replace("Sea.jpg", "SEA.JPG");
    QString cyrillicOtherCase = cyrillic;
    cyrillicOtherCase.replace("Лес.bmp", "лЕС.BMP");
    dialog.setAlbumItems({mrl::MakeItem(latinOtherCase, "a"), mrl::MakeItem(cyrillicOtherCase, ""),
                          mrl::MakeItem(empty, ""), mrl::MakeItem("pic\\zoo.jpg", "")});
    dialog.FormActivate();
    EXPECT_EQ(dialog.photos(), QStringList({sub, fresh, empty}));
    EXPECT_TRUE(selectedRows().isEmpty());
    // The dialog was filled without being shown, so isVisible() would be false whatever the list's
    // own state. This asks whether the list would appear along with the dialog.
    EXPECT_TRUE(dialog.lbxPhotos->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.chxExtSel->isChecked());
    EXPECT_TRUE(readAll(album.file("mrl.ini")).contains("ExtendedSel=0"));
    EXPECT_EQ(dialog.windowTitle(), "Добавление файлов...");
    EXPECT_EQ(dialog.size(), QSize(705, 336));
    EXPECT_TRUE(dialog.btnAdd->isDefault());
}

TEST_F(AddPictures, SelectionModesFollowTheBoxAndItsSetting) {
    // Has to be written before the dialog is shown, as the opening reads the box's state from it.
    album.write("mrl.ini", "[Options]\r\nExtendedSel=1\r\n");
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog.chxExtSel->isChecked());
    // With the box checked, each plain click adds its row. No album items were given, so all five
    // photos are offered and row 4 exists.
    for (int row : {0, 2, 4})
        clickRow(row);
    EXPECT_EQ(selectedRows(), QList<int>({0, 2, 4}));

    dialog.chxExtSel->click();
    EXPECT_TRUE(readAll(album.file("mrl.ini")).contains("ExtendedSel=0"));
    dialog.FormActivate(); // refilled: nothing selected
    EXPECT_TRUE(selectedRows().isEmpty());
    // The same three clicks with the box unchecked: each one replaces the selection, so only row 4
    // is left, and it takes Ctrl to add row 1 to it.
    for (int row : {0, 2, 4})
        clickRow(row);
    EXPECT_EQ(selectedRows(), QList<int>({4}));
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), QList<int>({1, 4}));
    dialog.reject();
}

TEST_F(AddPictures, ReturnsTheAddedPhotosInListOrderAndNothingOtherwise) {
    // With sub.jpg held, four rows remain: 0 is Sea.jpg, 1 zoo.jpg, 2 Empty.BMP and 3 Лес.bmp. The
    // row numbers in the cases below rest on this.
    const QStringList held = {mrl::MakeItem(sub, "old")};
    struct Case {
        const char* what;
        std::function<void()> answer;
        QStringList chosen;
    } const cases[] = {
        {"add two",
         [&] {
             // Clicked from the bottom up, so that a result in click order, Лес.bmp before
             // Sea.jpg, would fail.
             clickRow(3);
             clickRow(0, Qt::ControlModifier);
             dialog.btnAdd->click();
         },
         {latin, cyrillic}},
        {"cancel",
         [&] {
             clickRow(0);
             dialog.btnCancel->click();
         },
         {}},
        {"close box",
         [&] {
             // A row is selected first, so the empty result shows that closing drops the choice
             // and not that there was none.
             clickRow(0);
             dialog.close();
         },
         {}},
        {"add without a selection", [&] { dialog.btnAdd->click(); }, {}},
    };
    for (const Case& k : cases) {
        // One dialog serves all the cases, so each opening also has to work after the one before.
        // The list is still readable after closing, while the preview is not kept.
        const auto answer = answerWhenFilled(k.answer);
        EXPECT_EQ(dialog.choosePhotos(held), k.chosen) << k.what;
        EXPECT_EQ(dialog.photos(), QStringList({latin, fresh, empty, cyrillic})) << k.what;
        EXPECT_TRUE(dialog.imgPhoto->picture().isNull()) << k.what << ": the preview is dropped";
    }
}

TEST_F(AddPictures, TheEditorAppendsTheChosenPhotosWithEmptyCaptionsAndIsMarked) {
    editor.albumItems()->setItems({mrl::MakeItem(sub, "old")});
    const auto cancel = answerWhenFilled([&] {
        clickRow(0);
        dialog.btnCancel->click();
    });
    editor.tbnAddClick();
    EXPECT_EQ(editor.items(), QStringList({mrl::MakeItem(sub, "old")}));
    EXPECT_FALSE(editor.isModified());

    QString shownSize;
    bool previewed = false;
    const auto add = answerWhenFilled([&] {
        clickRow(3);
        clickRow(0, Qt::ControlModifier);
        // Taken while the dialog is open, because the preview is dropped on closing. Row 0 was
        // clicked last, so the size is that of Sea.jpg, 40 by 30, and not the 20 by 10 of Лес.bmp.
        shownSize = dialog.lblSize->text();
        previewed = !dialog.imgPhoto->picture().isNull();
        dialog.btnAdd->click();
    });
    editor.tbnAddClick();
    EXPECT_EQ(shownSize, "40 X 30");
    EXPECT_TRUE(previewed);
    // The new photos follow the old item, and each is its path plus a bare "|", which is an item
    // with an empty caption.
    EXPECT_EQ(editor.items(),
              QStringList({mrl::MakeItem(sub, "old"), latin + "|", cyrillic + "|"}));
    EXPECT_TRUE(editor.isModified());
}

TEST_F(AddPictures, PreviewOfAHugePhotoIsReducedButItsSizeIsTheWholePhotos) {
    const QString huge = album.writePicture("pic/huge.jpg", 4000, 3000, Qt::darkCyan);
    dialog.FormActivate();
    clickRow(dialog.photos().indexOf(huge));
    EXPECT_EQ(dialog.lblSize->text(), "4000 X 3000");
    const QImage& preview = dialog.imgPhoto->picture();
    // Half the width, 2000, is only an upper bound showing that the photo was reduced. The lower
    // bound follows: the preview must cover the rectangle it is drawn in, or it would have to be
    // enlarged and look blurred.
    EXPECT_LT(preview.width(), 4000 / 2);
    const QRect place = mrl::FittedPicture::fittedRect({4000, 3000}, dialog.imgPhoto->size());
    EXPECT_GE(preview.width(), place.width());
    EXPECT_GE(preview.height(), place.height());
    dialog.reject();
}

} // namespace

namespace {

TEST_F(AddPictures, EditorAddButtonOpensTheDialogAndDropsItsPreviewAfterwards) {
    editor.show();
    QCoreApplication::processEvents(); // the editor loads every photo: only Empty.BMP is left
    // Counted after the editor has loaded its photos, so the difference of one is due to the
    // dialog alone.
    const int before = editor.albumItems()->rowCount();
    bool previewed = false;
    const auto answer = answerWhenFilled([&] {
        clickRow(0);
        previewed = !dialog.imgPhoto->picture().isNull();
        dialog.btnAdd->click();
    });
    editor.tbnAddClick();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(dialog.imgPhoto->picture().isNull());
    ASSERT_EQ(editor.albumItems()->rowCount(), before + 1);
    EXPECT_EQ(editor.items().last(), empty + "|");
}

// Ends the modal loops of a test that would otherwise wait forever, failing it.
class HangGuard {
public:
    explicit HangGuard(int milliseconds) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal loop did not end";
            // exit() ends the event loops running in this thread, nested dialog loops included, so
            // the blocked calls return and the test finishes as failed. A guard destroyed in time
            // takes its timer with it and nothing happens.
            QCoreApplication::exit(1);
        });
        timer_.start(milliseconds);
    }

private:
    QTimer timer_;
};

TEST_F(AddPictures, AnAnswerDuringTheFillEndsTheDialogAndASecondOpeningWaits) {
    editor.show();
    QCoreApplication::processEvents();
    struct Answer {
        const char* what;
        std::function<void()> give;
        int result;
    } answers[] = {
        {"cancel", [&] { dialog.btnCancel->click(); }, QDialog::Rejected},
        {"close box", [&] { dialog.close(); }, QDialog::Rejected},
        {"add", [&] { dialog.btnAdd->click(); }, QDialog::Accepted},
    };
    for (const Answer& answer : answers) {
        const QStringList before = editor.items();
        bool secondReturned = false;
        bool answered = false;
        // The photo search lets events run: this one comes while the list is being filled.
        QTimer duringFill;
        QObject::connect(&duringFill, &QTimer::timeout, [&] {
            // A visible dialog with a hidden list means the fill is under way, which is the moment
            // this test needs.
            if (!dialog.isVisible() || !dialog.lbxPhotos->isHidden())
                return;
            duringFill.stop();
            // This call must come back while the dialog is still open. If it waited for the dialog
            // to close, the answer below would never be given and only the guard would end the
            // loops.
            editor.tbnAddClick(); // the add button clicked again
            secondReturned = true;
            answer.give();
            answered = true;
        });
        duringFill.start(0);
        const HangGuard guard(5000);
        editor.tbnAddClick();
        EXPECT_TRUE(answered) << answer.what;
        EXPECT_TRUE(secondReturned) << answer.what;
        EXPECT_FALSE(dialog.isVisible()) << answer.what;
        // Adding is accepted even during the fill, yet the editor's items must stay as they were,
        // since no row had been selected.
        EXPECT_EQ(dialog.result(), answer.result) << answer.what;
        EXPECT_EQ(editor.items(), before) << answer.what;
    }
}

TEST_F(AddPictures, RestoringTheWindowKeepsTheSelection) {
    dialog.show();
    QCoreApplication::processEvents();
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    ASSERT_EQ(selectedRows(), QList<int>({1, 3}));
    QShowEvent restored; // as the window system sends it when the minimised dialog returns
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(&dialog, &restored); // sendEvent would clear the flag
    // A refill queued by the show event would run here and clear the selection, so the check has
    // to come after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedRows(), QList<int>({1, 3}));
    dialog.reject();
}

TEST_F(AddPictures, UnwritableSettingIsReportedOverAFilledList) {
    // Without the key, so that the opening has to write it.
    const QString ini = album.write("mrl.ini", "[Options]\r\n");
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner));
    dialog.setAlbumItems({mrl::MakeItem(sub, "")});
    ModalCatcher catcher;
    // Looks at the list each time events run while the error is up, before it is answered.
    bool filledWhenReported = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr)
            filledWhenReported = dialog.lbxPhotos->isVisible() && dialog.photos().size() == 4;
    });
    // The catcher polls every 10 ms, while this timer fires whenever the loop is idle, so the list
    // is looked at before the error is answered. Each look overwrites the last one, so the final
    // look before the answer counts.
    watch.start(0);
    dialog.show();
    QCoreApplication::processEvents();
    // Exactly one report: the failed write must be neither silent nor repeated.
    ASSERT_EQ(catcher.texts.size(), 1);
    EXPECT_TRUE(catcher.texts[0].contains(ini)) << catcher.texts[0].toStdString();
    EXPECT_TRUE(filledWhenReported);
    EXPECT_TRUE(dialog.lbxPhotos->isVisible());
    EXPECT_EQ(dialog.photos(), QStringList({latin, fresh, empty, cyrillic}));
    EXPECT_EQ(dialog.lbxPhotos->selectionMode(), QAbstractItemView::ExtendedSelection);
    dialog.reject();
}

} // namespace
