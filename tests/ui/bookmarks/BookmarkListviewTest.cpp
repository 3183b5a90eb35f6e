/*
 * Puts the bookmark list through its operations against a fake engine, with scripted answers
 * standing in for the user in its dialogs. The fixture owns both: a test sets the engine's public
 * fields, acts on the list by direct calls, commands or mouse events, then reads the rows back or
 * looks at the jumps the engine recorded. Ids matter throughout, because the list derives the next
 * one from its last row, so the order of adding, deleting and sorting decides the outcome. A
 * ScriptedShell has to exist, with its scripts queued, before a step that opens a dialog.
 */
#include "ui/bookmarks/CBookmarkListview.h"

#include "app/AppMessage.h"
#include "tests/support/ScriptedShell.h"
#include "tests/ui/bookmarks/FakeBookmarkEngine.h"
#include "ui/bookmarks/CBookmarkDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class BookmarkListviewTest : public ::testing::Test {
protected:
    CBookmarkListview& List() { return m_list; }

    // Adds bookmarks with ids 0..count-1 at frames 10, 20, ...
    void AddSome(int count)
    {
        // The ids promised above hold when the list starts empty, since a new id is one more than
        // that of the last row. AddSome(3) then gives ids 0, 1, 2 at frames 10, 20, 30 with titles
        // "mark 0" to "mark 2".
        for (int i = 0; i < count; ++i)
            m_list.AddBookmark(10 * (i + 1), QStringLiteral("mark %1").arg(i));
    }

    int RowWithId(int id) const
    {
        // Ids are compared as text because that is how the column holds them. An id that is not in
        // the list gives -1.
        for (int row = 0; row < m_list.RowCount(); ++row)
            if (m_list.ItemText(row, CBookmarkListview::COL_ID) == QString::number(id))
                return row;
        return -1;
    }

    // A dialog script that puts `text` into the title edit and confirms with Ok.
    static std::function<int(QDialog&)> Answer(const QString& text)
    {
        // The text is captured by value, so the script stays valid after the caller's string is
        // gone. accept() sets the result that is returned here as the dialog's answer.
        return [text](QDialog& dialog) {
            dialog.findChild<QLineEdit*>()->setText(text);
            dialog.accept();
            return dialog.result();
        };
    }

    // Declared before the list, which takes its address: members are built in this order and
    // destroyed in reverse, so the engine exists as long as the list does.
    FakeBookmarkEngine m_engine;
    CBookmarkListview m_list{&m_engine, nullptr};
};

TEST_F(BookmarkListviewTest, ColumnsAndImage)
{
    const QStringList titles{QStringLiteral("标签名"), QStringLiteral("帧"), QString(), QString()};
    const int widths[] = {200, 105, 0, 0};
    ASSERT_EQ(List().ColumnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(List().model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  titles[column]);
        // Both sides are reduced to "is it without width?", so a column passes as hidden either by
        // a size of zero or by the hidden flag. The last two columns must be hidden and the first
        // two must not.
        EXPECT_EQ(List().header()->sectionSize(column) == 0 || List().isColumnHidden(column),
                  widths[column] == 0)
            << column;
    }
    List().AddBookmark(7, QStringLiteral("a"));
    EXPECT_EQ(List().ItemImage(0), 0);
}

TEST_F(BookmarkListviewTest, NextIdFollowsTheLastRow)
{
    struct Case {
        const char* name;
        int added;
        // These are ids, not rows, and they are deleted in the order given.
        QList<int> deletedIds;
        int nextId;
    };
    // Three added bookmarks have ids 0, 1, 2. Deleting 2 leaves 1 in the last row, so 2 is given
    // out again; deleting 1 leaves 2 there, so the next is 3 and the gap stays.
    const Case cases[] = {
        {"empty list", 0, {}, 0},
        {"three added", 3, {}, 3},
        {"last one deleted", 3, {2}, 2},
        {"middle one deleted", 3, {1}, 3},
        {"last two deleted", 3, {2, 1}, 1},
        {"all deleted", 3, {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One list serves the whole table, so it is emptied here to make the ids start from 0
        // again.
        List().RemoveAllBookmarks();
        AddSome(c.added);
        for (int id : c.deletedIds) {
            // The row is looked up afresh because rows move up after a deletion: once id 0 is
            // gone, id 1 sits in row 0.
            List().SelectItem(RowWithId(id));
            List().DeleteSelectedBookmark();
        }
        EXPECT_EQ(List().NextBookmarkId(), c.nextId);
        EXPECT_EQ(List().NextBookmarkName(), QStringLiteral("标签-%1").arg(c.nextId));
        // An empty title is replaced by "Title-" and the new id, a different prefix from the name
        // that NextBookmarkName proposes.
        List().AddBookmark(1, QString());
        EXPECT_EQ(List().BookmarkTitle(List().BookmarkCount() - 1), QStringLiteral("Title-%1").arg(c.nextId));
        EXPECT_EQ(List().ItemText(List().BookmarkCount() - 1, CBookmarkListview::COL_ID),
                  QString::number(c.nextId));
    }
}

TEST_F(BookmarkListviewTest, SortingChangesWhichRowGivesTheNextId)
{
    // The ids are 0 for "b", 1 for "a" and 2 for "c", so after the sort below the last row holds
    // id 1.
    List().AddBookmark(1, QStringLiteral("b"));
    List().AddBookmark(2, QStringLiteral("a"));
    List().AddBookmark(3, QStringLiteral("c"));
    List().SortByColumn(CBookmarkListview::COL_TITLE, false);  // descending: c, b, a
    EXPECT_EQ(List().BookmarkTitle(2), QStringLiteral("a"));
    EXPECT_EQ(List().NextBookmarkId(), 2);  // one more than the id of "a", already in use
}

TEST_F(BookmarkListviewTest, AddRecordsTheFrameOfTheCommandNotOfTheConfirmation)
{
    ScriptedShell shell;
    m_engine.frame = 42;
    // The script runs inside AddBookmarkInteractive, at the point where the user would be typing.
    // Changing the frame from 42 to 99 here shows that the list had read it before the dialog
    // opened.
    shell.dialogScripts.push_back([this](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), QStringLiteral("标签-0"));
        m_engine.frame = 99;  // the movie plays on while the dialog is open
        dialog.accept();
        return dialog.result();
    });
    List().AddBookmarkInteractive();
    ASSERT_EQ(List().BookmarkCount(), 1);
    EXPECT_EQ(List().BookmarkTitle(0), QStringLiteral("标签-0"));
    EXPECT_EQ(List().ItemText(0, CBookmarkListview::COL_FRAME), QStringLiteral("42"));
    EXPECT_EQ(List().BookmarkFrame(0), 42);
    EXPECT_EQ(shell.dialogTitles, QStringList{QStringLiteral("Add Bookmark")});
}

TEST_F(BookmarkListviewTest, AddWithNoFlashMovieOpenRecordsFrameZeroAndCancelAddsNothing)
{
    ScriptedShell shell;
    // The frame is set although a video is open: the fake reports 0 for any kind but Flash, so 42
    // must not turn up in the bookmark.
    m_engine.frame = 42;
    m_engine.kind = MEDIA_VIDEO;
    // Scripts are used in the order queued. The first confirms an empty title, which becomes
    // "Title-0"; the second types a title and cancels, so a count of 1 shows that the typed text
    // was dropped.
    shell.dialogScripts.push_back(Answer(QString()));
    shell.dialogScripts.push_back([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("never"));
        dialog.reject();
        return dialog.result();
    });
    List().AddBookmarkInteractive();
    List().AddBookmarkInteractive();
    ASSERT_EQ(List().BookmarkCount(), 1);
    EXPECT_EQ(List().BookmarkTitle(0), QStringLiteral("Title-0"));
    EXPECT_EQ(List().BookmarkFrame(0), 0);
}

TEST_F(BookmarkListviewTest, RenameKeepsTheOldTitleForEmptyTextAndCancel)
{
    AddSome(2);
    ScriptedShell shell;
    List().SelectItem(1);
    shell.dialogScripts.push_back([](QDialog& dialog) {
        // The dialog opens with the current title filled in; clearing it and confirming must count
        // as no change.
        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), QStringLiteral("mark 1"));
        dialog.findChild<QLineEdit*>()->clear();
        dialog.accept();
        return dialog.result();
    });
    SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_RENAME);
    EXPECT_EQ(List().BookmarkTitle(1), QStringLiteral("mark 1"));

    shell.dialogScripts.push_back([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("dropped"));
        dialog.reject();
        return dialog.result();
    });
    SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_RENAME);
    EXPECT_EQ(List().BookmarkTitle(1), QStringLiteral("mark 1"));

    // A title is cut to 255 characters, so 45 of these 300 are lost.
    shell.dialogScripts.push_back(Answer(QString(300, QLatin1Char('x'))));
    SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_RENAME);
    EXPECT_EQ(List().BookmarkTitle(1), QString(255, QLatin1Char('x')));
    // The neighbouring row and the renamed row's own id must come through the rename untouched.
    EXPECT_EQ(List().BookmarkTitle(0), QStringLiteral("mark 0"));
    EXPECT_EQ(List().ItemText(1, CBookmarkListview::COL_ID), QStringLiteral("1"));

    List().ClearSelection();
    SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_RENAME);  // nothing selected: no dialog
    // Three renames opened a dialog; the fourth, without a selection, must not add to that number.
    EXPECT_EQ(shell.dialogTitles.size(), 3);
}

TEST_F(BookmarkListviewTest, DeleteAndEmptyCommands)
{
    AddSome(3);
    SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_DELETE);  // nothing selected
    EXPECT_EQ(List().BookmarkCount(), 3);
    List().SelectItem(0);
    // SendCommand gives 1 for a command the list handles and 0 for one it does not know, as with
    // 12345 below.
    EXPECT_EQ(SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_DELETE), 1);
    EXPECT_EQ(List().BookmarkCount(), 2);
    EXPECT_EQ(List().BookmarkTitle(0), QStringLiteral("mark 1"));
    // Two rows are left, so index 5 is past the end and yields an empty string.
    EXPECT_EQ(List().BookmarkTitle(5), QString());
    EXPECT_EQ(SendCommand(&List(), CBookmarkListview::ID_BOOKMARK_EMPTY), 1);
    EXPECT_EQ(List().BookmarkCount(), 0);
    EXPECT_EQ(SendCommand(&List(), 12345), 0);
}

TEST_F(BookmarkListviewTest, ContextMenuItemsFollowWhatIsOpenAndSelected)
{
    struct Case {
        const char* name;
        bool hasMedia;
        int kind;
        int rows;
        bool selected;
        bool shows;
        // Left empty where `shows` is false, because the loop moves on before comparing it.
        QList<bool> enabled;  // Add..., Modify..., Delete, Empty
    };
    const Case cases[] = {
        {"nothing open", false, MEDIA_CLOSED, 2, true, false, {}},
        {"a DVD", true, MEDIA_DVD, 2, true, false, {}},
        {"movie, no bookmarks", true, MEDIA_FLASH, 0, false, true, {true, false, false, false}},
        {"movie, none selected", true, MEDIA_FLASH, 2, false, true, {true, false, false, true}},
        {"movie, one selected", true, MEDIA_FLASH, 2, true, true, {true, true, true, true}},
        {"a video file", true, MEDIA_VIDEO, 1, true, true, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is set up before UpdateMenuItems, whose result depends on what is open as
        // well as on the rows and the selection.
        m_engine.hasMedia = c.hasMedia;
        m_engine.kind = c.kind;
        List().RemoveAllBookmarks();
        AddSome(c.rows);
        if (c.selected)
            List().SelectItem(0);
        ASSERT_EQ(List().UpdateMenuItems(), c.shows);
        if (!c.shows)
            continue;
        QMenu* menu = List().BookmarkMenu();
        EXPECT_EQ(menu->title(), QStringLiteral("BookMark"));
        QStringList texts;
        QList<bool> enabled;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            enabled << action->isEnabled();
        }
        // The order counts too: the next test picks "Empty" by its index, 3.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Add..."), QStringLiteral("Modify..."),
                                      QStringLiteral("Delete"), QStringLiteral("Empty")}));
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(BookmarkListviewTest, ContextMenuShowsAndItsItemsReachTheList)
{
    AddSome(2);
    List().resize(400, 200);
    List().show();
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), List().mapToGlobal(QPoint(5, 5)));
    // Sent to the viewport, since a scroll area receives its context menu events through it. The
    // call returns with the menu still showing, so the list must open it without waiting for a
    // choice.
    QApplication::sendEvent(List().viewport(), &request);
    QMenu* menu = List().BookmarkMenu();
    EXPECT_TRUE(menu->isVisible());
    menu->actions()[3]->trigger();  // "Empty"
    EXPECT_EQ(List().BookmarkCount(), 0);
    // Closed first, so that the check at the end tells whether the second request opened it again.
    menu->close();

    m_engine.hasMedia = false;
    QApplication::sendEvent(List().viewport(), &request);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(BookmarkListviewTest, DoubleClickJumpsOnlyFromARowOfAPlayingMovie)
{
    AddSome(2);
    List().resize(400, 300);
    List().show();
    // The row's rectangle is taken after the list has a size and is shown, so that it is the place
    // where a click would land. Row 1 carries frame 20.
    const QRect second = List().visualRect(List().model()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    auto doubleClick = [this](QPoint point) {
        QMouseEvent event(QEvent::MouseButtonDblClick, point, List().viewport()->mapToGlobal(point),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &event);
    };

    doubleClick(second.center());
    EXPECT_EQ(m_engine.jumps, std::vector<int>{20});
    doubleClick(QPoint(10, 280));  // empty space below the rows
    EXPECT_EQ(m_engine.jumps, std::vector<int>{20});
    m_engine.playing = false;  // paused
    // The refusal comes from the fake, whose GoToFlashFrame records nothing unless `playing` is
    // set.
    doubleClick(second.center());
    EXPECT_EQ(m_engine.jumps, std::vector<int>{20});

    m_engine.playing = true;
    // The argument is a row, not a frame or an id: row 0 leads to frame 10, and row 7 adds no
    // jump.
    List().GoToBookmark(0);
    List().GoToBookmark(7);  // no such bookmark
    EXPECT_EQ(m_engine.jumps, (std::vector<int>{20, 10}));
}

}  // namespace
