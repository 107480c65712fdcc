// The viewer's commands as the person meets them: the tool bar's buttons, pictures and hints
// in order, the hidden menu's items and short-cuts, and each button and its short-cut
// reaching the same command.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include "forms/ToolbarIcons.h"
#include "support/AlbumFolder.h"
#include "viewer/main.h"
#include "widget/ModalCatcher.h"

using mrl::test::AlbumFolder;
using mrl::test::ModalCatcher;

namespace {

// Icons are compared through their drawn pixels, since QIcon has no equality operator. Both sides
// of a comparison must be drawn at this same size, or equal icons would come out as different
// images.
QImage pictureOf(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

// One line per tool-bar entry: "|" for a separator, the label's name, or a button as
// "picture index: hint" with "checkable" where it is.
QStringList toolBarLines(const TfrmMRL& viewer) {
    QStringList lines;
    for (QAction* action : viewer.tbrTools->actions()) {
        QWidget* widget = viewer.tbrTools->widgetForAction(action);
        // QLabel is itself a QFrame, so the second cast is what keeps the labels from being listed
        // as separators. Swapping or dropping it would turn "lblPicInfo" and "lblSizes" into "|".
        if (qobject_cast<QFrame*>(widget) != nullptr && qobject_cast<QLabel*>(widget) == nullptr) {
            lines << QStringLiteral("|");
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            lines << label->objectName();
            continue;
        }
        // Stays -1 when no toolbar icon has the same pixels, so an unknown picture shows up as
        // "-1: ..." in the compared list. The loop ends at the first match, so of two equal
        // pictures the lower index is reported.
        int index = -1;
        for (int i = 0; i < mrl::forms::kToolbarIconCount && index < 0; ++i) {
            if (pictureOf(action->icon()) == pictureOf(mrl::forms::toolbarIcon(i)))
                index = i;
        }
        QString line = QString::number(index) + QStringLiteral(": ") + action->toolTip();
        if (action->isCheckable())
            line += QStringLiteral(" checkable");
        // No expected line carries this suffix, so a button that accepts keyboard focus makes the
        // list comparison fail and is named in its output. The suffixes in hiddenMenuLines work
        // the same way.
        if (widget != nullptr && widget->focusPolicy() != Qt::NoFocus)
            line += QStringLiteral(" takes focus");
        lines << line;
    }
    return lines;
}

// One line per item of the hidden menu: "-" for a separator, else "caption = short-cut".
QStringList hiddenMenuLines(const TfrmMRL& viewer) {
    QStringList lines;
    for (QAction* action : viewer.MainMenu1->actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        // PortableText gives the same key names in every locale, so "Ctrl+Left" can be compared as
        // a fixed string.
        QString line = action->text() + QStringLiteral(" = ") +
                       action->shortcut().toString(QKeySequence::PortableText);
        if (action->shortcutContext() != Qt::WindowShortcut)
            line += QStringLiteral(" (not window-wide)");
        // A short-cut fires only through a widget its action belongs to, and a hidden menu does
        // not count. The action must therefore also be added to the window itself for the key to
        // work.
        if (!viewer.actions().contains(action))
            line += QStringLiteral(" (not on the window)");
        lines << line;
    }
    return lines;
}

class ViewerCommands : public ::testing::Test {
protected:
    // The exit question about thumbnails is not asked: their folder is a fresh one.
    void SetUp() override {
        // The old value is saved before it is replaced, and TearDown puts it back for the tests
        // that follow. The member temp is built before SetUp runs, so its own folder still lies
        // under the original location.
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        album.writeSkin();
        // Seven photos make pages at 0, 2, 4 and 6, the last one holding a single photo. The page
        // numbers in the tests below depend on this count.
        for (int i = 0; i < 7; ++i)
            album.writePicture(QStringLiteral("pic/%1.bmp").arg(i), 40, 30);
    }
    void TearDown() override { qputenv("TMPDIR", oldTemp); }
    QByteArray oldTemp;
    QTemporaryDir temp;
    AlbumFolder album;
    ModalCatcher catcher;
};

TEST_F(ViewerCommands, TheToolBarAndTheHiddenMenuHoldTheirCommandsInOrder) {
    TfrmMRL viewer;
    // The whole bar is compared as one list, so a missing, extra or moved entry fails here. The
    // position in this list, counted from 0, is also the index used for the named controls further
    // down.
    EXPECT_EQ(toolBarLines(viewer), QStringList({
                                        "|",
                                        "0: Первая страница (Home)",
                                        "1: Предыдущая страница (Left)",
                                        "2: Следующая страница (Right)",
                                        "3: Последняя страница (End)",
                                        "|",
                                        "10: Слайдшоу (Space) checkable",
                                        "|",
                                        "4: Увеличить левое фото (Ctrl+Left)",
                                        "5: Увеличить правое фото (Ctrl+Right)",
                                        "|",
                                        "6: Настройки",
                                        "|",
                                        "7: О программе...",
                                        "11: ",
                                        "|",
                                        "8: Свернуть...",
                                        "9: Выход (Esc)",
                                        "|",
                                        "lblPicInfo",
                                        "|",
                                        "lblSizes",
                                    }));
    // Entry 10 is the "|" just before "6: Настройки" in the list above. QList::value gives a null
    // pointer instead of aborting when the bar is shorter.
    EXPECT_EQ(viewer.Sep4, viewer.tbrTools->actions().value(10))
        << "the separator before Настройки";
    EXPECT_EQ(hiddenMenuLines(viewer), QStringList({
                                           "Выход = Esc",
                                           "Первая = Home",
                                           "Предыдущая = Left",
                                           "Следующая = Right",
                                           "Последняя = End",
                                           "-",
                                           "Слайдшоу = Space",
                                           "Левый = Ctrl+Left",
                                           "Правый = Ctrl+Right",
                                       }));
    // The named controls are the ones shown.
    const QList<QAction*> bar = viewer.tbrTools->actions();
    const QAction* buttons[] = {viewer.tbnFirst,     viewer.tbnPrev,     viewer.tbnNext,
                                viewer.tbnLast,      viewer.tbnSlide,    viewer.tbnFullLeft,
                                viewer.tbnFullRight, viewer.tbnOptions,  viewer.tbnAbout,
                                viewer.tbnHelp,      viewer.tbnMinimize, viewer.tbnClose};
    // places[i] is where buttons[i] stands in the bar. For example, tbnSlide is buttons[4] and
    // places[4] is 6, the "10: Слайдшоу" entry. The numbers left out, such as 0, 5 and 7, are
    // separators and labels, so a new bar entry shifts the places after it.
    const int places[] = {1, 2, 3, 4, 6, 8, 9, 11, 13, 14, 16, 17};
    for (std::size_t i = 0; i < std::size(places); ++i)
        EXPECT_EQ(bar.value(places[i]), buttons[i]) << "button " << i;
    const QList<QAction*> menu = viewer.MainMenu1->actions();
    // The null entry at index 5 stands for the separator, which has no named member; the loop
    // passes over it. The other entries must keep the order of the caption list above.
    const QAction* items[] = {viewer.mnnExit,  viewer.mnnFirst, viewer.mnnPrev,
                              viewer.mnnNext,  viewer.mnnLast,  nullptr,
                              viewer.mnnSlide, viewer.mnnLeft,  viewer.mnnRight};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        if (items[i] != nullptr) {
            EXPECT_EQ(menu.value(int(i)), items[i]) << "menu item " << i;
        }
    }
}

TEST_F(ViewerCommands, AButtonAndItsShortCutTurnTheSamePages) {
    TfrmMRL viewer;
    // from and to are positions of a page's left photo, not page numbers: "next" from 0 leads to
    // 2, and "last" leads to 6.
    struct Pair {
        QAction* button;
        QAction* item;
        int from;
        int to;
    };
    const Pair pairs[] = {
        {viewer.tbnNext, viewer.mnnNext, 0, 2},
        {viewer.tbnLast, viewer.mnnLast, 0, 6},
        {viewer.tbnPrev, viewer.mnnPrev, 6, 4},
        {viewer.tbnFirst, viewer.mnnFirst, 6, 0},
    };
    for (const Pair& pair : pairs) {
        // All eight commands run in one viewer, so each round must first return to its own
        // starting page instead of relying on where the previous one ended.
        for (QAction* command : {pair.button, pair.item}) {
            SCOPED_TRACE((command->toolTip() + command->text()).toStdString());
            // Reach the starting page through the other commands.
            (pair.from == 0 ? viewer.tbnFirst : viewer.tbnLast)->trigger();
            // from is only ever 0 or 6, so the first or the last page is enough as a start, and
            // the command under test is never the one that leads there. If the viewer is already
            // there, the page simply has to stay.
            ASSERT_EQ(viewer.currentPage(), pair.from);
            command->trigger();
            EXPECT_EQ(viewer.currentPage(), pair.to);
        }
    }
    EXPECT_TRUE(catcher.texts.isEmpty()) << catcher.texts.join('\n').toStdString();
}

TEST_F(ViewerCommands, TheSlideShowFollowsItsButtonAndItsShortCut) {
    TfrmMRL viewer;
    viewer.tbnSlide->trigger(); // a checkable button checks itself
    EXPECT_TRUE(viewer.tbnSlide->isChecked());
    EXPECT_TRUE(viewer.tmrSlide->isActive());
    // The page commands are switched off while the show runs, so this action shows that the whole
    // show state changed and not just the button's check mark.
    EXPECT_FALSE(viewer.mnnNext->isEnabled());
    viewer.mnnSlide->trigger(); // Space turns the button back
    EXPECT_FALSE(viewer.tbnSlide->isChecked());
    EXPECT_FALSE(viewer.tmrSlide->isActive());
    EXPECT_TRUE(viewer.mnnNext->isEnabled());
    // The second round swaps the roles: the short-cut starts the show and the button ends it.
    // Together with the first round, both commands are seen to start and to stop it.
    viewer.mnnSlide->trigger();
    EXPECT_TRUE(viewer.tbnSlide->isChecked());
    EXPECT_TRUE(viewer.tmrSlide->isActive());
    viewer.tbnSlide->trigger();
    EXPECT_FALSE(viewer.tmrSlide->isActive());
}

TEST_F(ViewerCommands, WindowCommandsActFromTheButtonAndTheShortCut) {
    TfrmMRL viewer;
    viewer.tbnHelp->trigger();
    // Comparing the whole list checks the wording and also that exactly one message box appeared.
    EXPECT_EQ(catcher.texts, QStringList({QStringLiteral("Справка пока на доработке!!!")}));

    for (QAction* command : {viewer.tbnClose, viewer.mnnExit}) {
        SCOPED_TRACE((command->toolTip() + command->text()).toStdString());
        // The window is shown again for each command, because the first one has closed it. Without
        // this, the second check would pass on a window that was already hidden.
        viewer.show();
        command->trigger();
        EXPECT_FALSE(viewer.isVisible()) << "the window closed";
    }
}

} // namespace
