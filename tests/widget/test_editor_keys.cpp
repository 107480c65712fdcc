// The editor as a keyboard and mouse user meets it: rows dragged to a new place, the keys of
// the list commands, pop-up hints of the tool buttons and Tab through the controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "editor/options.h"
#include "services/album/AlbumItems.h"
#include "support/AlbumFolder.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

class EditorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        a = album.writePicture("pic/a.jpg", 40, 30, Qt::red);
        b = album.writePicture("pic/b.jpg", 30, 40, Qt::green);
        c = album.writePicture("pic/c.jpg", 20, 20, Qt::blue);
        album.write("mrl.lst", "[0]\r\nPath=a.jpg\r\nText=A\r\n[1]\r\nPath=b.jpg\r\nText=B\r\n"
                               "[2]\r\nPath=c.jpg\r\nText=C\r\n");
        editor.show();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&editor);
    }
    QStringList captions() const {
        QStringList result;
        for (const QString& item : editor.items())
            result.append(mrl::ItemText(item));
        return result;
    }
    // A drop as the list view receives it at `point` of its viewport: enter, move, drop.
    bool dropAt(QMimeData* data, QPoint point, Qt::DropAction action) {
        QWidget* viewport = editor.lbxFiles->viewport();
        QDragEnterEvent enter(point, action, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, action, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), action, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    // The point a quarter down (above the middle) or three quarters down a row.
    QPoint rowPoint(int row, bool upperHalf) const {
        const QRect rect = editor.lbxFiles->visualRect(editor.albumItems()->index(row));
        return QPoint(rect.center().x(), rect.top() + rect.height() * (upperHalf ? 1 : 3) / 4);
    }
    QMimeData* rowData(int row) const {
        return editor.albumItems()->mimeData({editor.albumItems()->index(row)});
    }

    AlbumFolder album;
    QString a, b, c;
    TfrmOptions editor;
};

TEST_F(EditorKeys, DraggedRowMovesWhereItIsDroppedAndTheFieldsFollowIt) {
    editor.selectRow(0);
    ASSERT_EQ(editor.edtText->text(), "A");
    struct Case {
        int from;
        int target;
        bool upperHalf;
        QStringList order;
    };
    const Case cases[] = {
        {0, 2, false, {"B", "C", "A"}}, // below the last row: to the end
        {2, 1, true, {"B", "A", "C"}},  // above the middle row
        {0, 0, true, {"B", "A", "C"}},  // onto its own place: nothing moves
        {0, 1, false, {"A", "B", "C"}}, // below the next row
    };
    for (const Case& test : cases) {
        std::unique_ptr<QMimeData> data(rowData(test.from));
        dropAt(data.get(), rowPoint(test.target, test.upperHalf), Qt::MoveAction);
        EXPECT_EQ(captions(), test.order) << test.from << " -> " << test.target;
    }
    EXPECT_TRUE(editor.isModified());
    // The highlighted item went with its row, and the caption box still writes into it.
    EXPECT_EQ(mrl::ItemText(editor.items().at(editor.selectedRow())), "A");
    EXPECT_EQ(editor.edtText->text(), "A");
    QTest::keyClicks(editor.edtText, "!");
    EXPECT_EQ(captions(), QStringList({"A!", "B", "C"}));
}

TEST_F(EditorKeys, DraggingWithoutMovingLeavesTheListUnchanged) {
    std::unique_ptr<QMimeData> data(rowData(1));
    dropAt(data.get(), rowPoint(1, false), Qt::MoveAction);
    EXPECT_EQ(captions(), QStringList({"A", "B", "C"}));
    EXPECT_FALSE(editor.isModified());
}

TEST_F(EditorKeys, KeysRunTheListCommands) {
    editor.selectRow(1);
    editor.lbxFiles->setFocus();
    QTest::keyClick(editor.lbxFiles, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(captions(), QStringList({"A", "C", "B"}));
    EXPECT_EQ(editor.selectedRow(), 2);
    QTest::keyClick(editor.lbxFiles, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(editor.lbxFiles, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(captions(), QStringList({"B", "A", "C"}));
    EXPECT_TRUE(editor.isModified());

    // In the caption box Delete deletes a character, Ctrl+Down still moves the row.
    editor.edtText->setFocus();
    editor.edtText->setCursorPosition(0);
    QTest::keyClick(editor.edtText, Qt::Key_Delete);
    EXPECT_EQ(captions(), QStringList({"", "A", "C"}));
    QTest::keyClick(editor.edtText, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(captions(), QStringList({"A", "", "C"}));

    // Delete in the list removes the highlighted row; the row above is highlighted after.
    editor.lbxFiles->setFocus();
    QTest::keyClick(editor.lbxFiles, Qt::Key_Delete);
    EXPECT_EQ(captions(), QStringList({"A", "C"}));
    EXPECT_EQ(editor.selectedRow(), 0);

    // Ctrl+S saves wherever the focus is, and clears the marker.
    QTest::keyClick(editor.edtText, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor.isModified());
    QFile list(album.file("mrl.lst"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray saved = list.readAll();
    EXPECT_TRUE(saved.contains("Text=A")) << saved.constData();
    EXPECT_TRUE(saved.contains("Text=C")) << saved.constData();
    EXPECT_FALSE(saved.contains("b.jpg")) << saved.constData();
}

TEST_F(EditorKeys, EveryToolButtonHasARussianPopUpHint) {
    QList<QToolButton*> buttons = editor.tbrTools->findChildren<QToolButton*>();
    buttons << editor.sbnSetDT << editor.sbnCameraDates;
    int shown = 0;
    for (QToolButton* button : buttons) {
        if (button->defaultAction() == nullptr && button->parent() == editor.tbrTools)
            continue; // the tool bar's own extension button
        const QString tip = button->toolTip();
        EXPECT_TRUE(tip.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))))
            << tip.toStdString();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        if (QToolTip::isVisible() && QToolTip::text() == tip)
            ++shown;
        QToolTip::hideText();
    }
    EXPECT_EQ(shown, int(buttons.size()) - 1) << "pop-up hints shown";
    EXPECT_TRUE(editor.tbnSave->toolTip().contains("Ctrl+S"));
    // Other controls keep their hint in the status bar only.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), editor.btnFont->mapToGlobal(QPoint(2, 2)));
    editor.btnFont->setToolTip("x");
    QApplication::sendEvent(editor.btnFont, &help);
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == "x");
}

TEST_F(EditorKeys, TabGoesThroughTheToolButtonsAndTheControls) {
    QList<QWidget*> reached;
    QWidget* start = editor.tbrTools->widgetForAction(editor.tbnSave);
    start->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), start);
    for (int n = 0; n < 40; ++n) {
        reached.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
    }
    for (QAction* action : {editor.tbnTop, editor.tbnDel, editor.tbnClose})
        EXPECT_TRUE(reached.contains(editor.tbrTools->widgetForAction(action)));
    const QList<QWidget*> controls = {editor.lbxFiles, editor.edtText, editor.btnFont,
                                      editor.sbnSetDT, editor.chxStayOnTop};
    qsizetype last = -1;
    for (QWidget* control : controls) {
        const qsizetype at = reached.indexOf(control);
        EXPECT_GT(at, last) << control->metaObject()->className();
        last = at;
    }
}

} // namespace
