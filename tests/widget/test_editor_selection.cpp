// The editor's selection and the fields that edit its item: after every way of changing the
// selection, the highlighted row, the preview, the caption box and the date pickers belong to
// one and the same item, and text typed then lands in that item.
#include <functional>

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include "editor/FittedPicture.h"
#include "editor/ThumbnailDelegate.h"
#include "editor/options.h"
#include "services/album/AlbumItems.h"
#include "services/sysdocs/FileTimes.h"
#include "support/AlbumFolder.h"

using mrl::test::AlbumFolder;

namespace {

constexpr int kPhotos = 6;

// Each photo tells itself apart by its picture's width, its caption and its date.
QSize photoSize(int photo) {
    return {20 + 4 * photo, 30};
}
QString caption(int photo) {
    return QStringLiteral("caption %1").arg(photo);
}
QDate photoDate(int photo) {
    return {2001 + photo, photo + 1, 10 + photo};
}

// An open editor on an album of kPhotos photos, with a thumbnail cache of its own.
class EditorScene {
public:
    EditorScene() : savedTmp_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        QByteArray list;
        for (int n = 0; n < kPhotos; ++n) {
            const QString name = QStringLiteral("pic/%1.jpg").arg(n);
            photos.append(album_.writePicture(name, photoSize(n).width(), photoSize(n).height()));
            mrl::setFileModificationTime(photos.last(), QDateTime(photoDate(n), QTime(9, n)));
            list += QStringLiteral("[%1]\r\nPath=%2.jpg\r\nText=%3\r\n")
                        .arg(n)
                        .arg(n)
                        .arg(caption(n))
                        .toLocal8Bit();
        }
        album_.write("mrl.lst", list);
        editor.show();
        QCoreApplication::processEvents(); // the album loads once the window is up
        editor.lbxFiles->setFocus();
    }
    ~EditorScene() { qputenv("TMPDIR", savedTmp_); }
    EditorScene(const EditorScene&) = delete;
    EditorScene& operator=(const EditorScene&) = delete;

    void click(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(rows(), Qt::LeftButton, modifiers, rowCentre(row));
    }
    // The button goes down on one row and comes up on another, with a single move between, as
    // a quick hand or xdotool does it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(editor.lbxFiles, key, modifiers);
    }
    // The photo and its thumbnail both go, so the row leaves the list at its next painting.
    void vanish(int photo) {
        auto* delegate = static_cast<mrl::ThumbnailDelegate*>(editor.lbxFiles->itemDelegate());
        ASSERT_TRUE(delegate->maker().waitUntilIdle());
        ASSERT_TRUE(QFile::remove(photos.at(photo)));
        ASSERT_TRUE(QDir(temp_.path() + "/mrl").removeRecursively());
        editor.lbxFiles->viewport()->grab();
        QCoreApplication::processEvents();
    }

    // The photo whose item is highlighted; -1 for none. Fails when more than one row is.
    int highlightedPhoto() const {
        const QModelIndexList selected = editor.lbxFiles->selectionModel()->selectedIndexes();
        EXPECT_LE(selected.size(), 1);
        if (selected.isEmpty())
            return -1;
        return photos.indexOf(mrl::ItemPath(editor.items().at(selected.first().row())));
    }

private:
    QPoint rowCentre(int row) const {
        return editor.lbxFiles->visualRect(editor.albumItems()->index(row)).center();
    }
    QWidget* rows() const { return editor.lbxFiles->viewport(); }

    // Declared first: the editor goes before its album and its thumbnail cache.
    QByteArray savedTmp_;
    AlbumFolder album_;
    QTemporaryDir temp_;

public:
    QStringList photos;
    TfrmOptions editor;
};

struct SelectionChange {
    const char* way;
    int start; // row selected by a click first, -1 for none
    std::function<void(EditorScene&)> change;
    int photo; // photo highlighted afterwards, -1 for none
};

TEST(EditorSelection, HighlightPreviewCaptionAndDateFollowEveryWayOfSelecting) {
    const SelectionChange changes[] = {
        {"click", 1, [](auto& t) { t.click(3); }, 3},
        {"Down", 1, [](auto& t) { t.key(Qt::Key_Down); }, 2},
        {"Up", 1, [](auto& t) { t.key(Qt::Key_Up); }, 0},
        {"Home", 3, [](auto& t) { t.key(Qt::Key_Home); }, 0},
        {"End", 1, [](auto& t) { t.key(Qt::Key_End); }, 5},
        {"PageDown", 1, [](auto& t) { t.key(Qt::Key_PageDown); }, 5},
        {"PageUp", 4, [](auto& t) { t.key(Qt::Key_PageUp); }, 0},
        // Ctrl+Down moves the row, which stays highlighted.
        {"Ctrl+Down", 1, [](auto& t) { t.key(Qt::Key_Down, Qt::ControlModifier); }, 1},
        {"Ctrl+Space on the selected row", 1,
         [](auto& t) { t.key(Qt::Key_Space, Qt::ControlModifier); }, 1},
        {"Ctrl+click on another row", 1, [](auto& t) { t.click(3, Qt::ControlModifier); }, 3},
        {"Ctrl+click on the selected row", 1, [](auto& t) { t.click(1, Qt::ControlModifier); }, 1},
        {"Shift+click", 1, [](auto& t) { t.click(4, Qt::ShiftModifier); }, 4},
        {"Shift+Down", 1, [](auto& t) { t.key(Qt::Key_Down, Qt::ShiftModifier); }, 2},
        {"move to top", 3, [](auto& t) { t.editor.tbnTopClick(); }, 3},
        {"move up", 3, [](auto& t) { t.editor.tbnUpClick(); }, 3},
        {"move down", 3, [](auto& t) { t.editor.tbnDownClick(); }, 3},
        {"move to bottom", 3, [](auto& t) { t.editor.tbnBottomClick(); }, 3},
        {"delete", 3, [](auto& t) { t.editor.tbnDelClick(); }, 2},
        {"delete the first row", 0, [](auto& t) { t.editor.tbnDelClick(); }, -1},
        {"the selected photo vanishes", 2, [](auto& t) { t.vanish(2); }, -1},
        {"a photo above the selected one vanishes", 3, [](auto& t) { t.vanish(1); }, 3},
        {"moved, then Down from its new place", 3,
         [](auto& t) {
             t.editor.tbnTopClick();
             t.key(Qt::Key_Down);
         },
         0},
        {"deleted, then a click on the row below", 3,
         [](auto& t) {
             t.editor.tbnDelClick();
             t.click(3);
         },
         4},
    };
    for (const SelectionChange& c : changes) {
        SCOPED_TRACE(c.way);
        EditorScene scene;
        ASSERT_EQ(scene.editor.items().size(), kPhotos);
        if (c.start >= 0)
            scene.click(c.start);
        c.change(scene);
        QCoreApplication::processEvents();
        const TfrmOptions& editor = scene.editor;

        const int photo = scene.highlightedPhoto();
        EXPECT_EQ(photo, c.photo) << "highlight";
        EXPECT_EQ(editor.selectedRow() < 0, photo < 0);
        if (photo < 0) {
            EXPECT_TRUE(editor.imgPic->picture().isNull()) << "preview";
            EXPECT_EQ(editor.edtText->text(), "") << "caption box";
        } else {
            EXPECT_EQ(editor.imgPic->picture().size(), photoSize(photo)) << "preview";
            EXPECT_EQ(editor.edtText->text(), caption(photo)) << "caption box";
            EXPECT_EQ(editor.dtpDate->date(), photoDate(photo)) << "date";
            EXPECT_EQ(editor.dtpTime->time(), QTime(9, photo)) << "time";
        }
        // What is typed now lands in the highlighted item and in no other.
        const QStringList before = editor.items();
        QTest::keyClicks(editor.edtText, "!");
        for (int row = 0; row < before.size(); ++row) {
            const bool highlighted =
                photo >= 0 && mrl::ItemPath(before[row]) == scene.photos[photo];
            EXPECT_EQ(editor.items().at(row), before[row] + (highlighted ? "!" : ""))
                << "row " << row;
        }
    }
}

} // namespace
