/*
 * Drives a real CPlaylistDlg through commands, buttons and popups, then compares the rows,
 * settings, files and play requests that result. The PlaylistWindow fixture supplies reset
 * settings, a temporary data folder and a recorder in the main window's place. ScriptedShell
 * answers the file and folder choosers and collects messages, so its answers are queued before the
 * command that asks for them. Destroying the window saves the default playlist, so tests treat
 * window.reset() as program exit and read the file afterwards. A saved playlist is an index line,
 * -1 when no row was played, followed by one path per line, with CRLF endings.
 */
#include "PlaylistTestSupport.h"

#include "engine/IBookmarkList.h"
#include "res/CommandIds.h"
#include "res/PopupMenu181.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ScriptedShell.h"
#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/TextFileLines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Both a widget and a bookmark list, because the window takes it as a child to lay out and also
// calls it through IBookmarkList. The list stays empty; interactive adds are counted so that a
// test can tell whether the bookmark button reached it.
class FakeBookmarks : public QWidget, public IBookmarkList {
public:
    void LoadBookmarks(const QString&) override {}
    void SaveBookmarks(const QString&) override {}
    void RemoveAllBookmarks() override {}
    int BookmarkCount() const override { return 0; }
    QString BookmarkTitle(int) const override { return {}; }
    void GoToBookmark(int) override {}
    void AddBookmarkInteractive() override { ++interactiveAdds; }
    void DeleteSelectedBookmark() override {}

    int interactiveAdds = 0;
};

// Member order matters: the window is given a pointer to mainWindow and saves into folder when it
// is destroyed, so both are declared before it and outlive it.
class PlaylistWindow : public ::testing::Test {
protected:
    // The settings are reset before the path is set, and both come before the window is made, so
    // no test inherits options from another or writes its default playlist outside the temporary
    // folder.
    void SetUp() override
    {
        ResetPlaylistSettings();
        ASSERT_TRUE(folder.isValid());
        App().settings.currentPath = folder.path();
        window = MakeWindow();
    }

    // Destroys the window while the folder and the recorder still exist, since its last save may
    // need them. Harmless when a test has already reset it.
    void TearDown() override { window.reset(); }

    // Also used by tests that need a second window or a simulated restart. All windows made here
    // report to the same recorder, so its requests add up across them until a test clears them.
    std::unique_ptr<CPlaylistDlg> MakeWindow()
    {
        auto made = std::make_unique<CPlaylistDlg>();
        made->SetMainWindow(&mainWindow);
        return made;
    }

    // Looks the view up anew through the current window. It needs a live window, and a reference
    // kept across window.reset() or a new window would dangle.
    CZadideListview& view() { return *window->PlaylistView(); }

    // A file that cannot be opened gives "<missing>" rather than nothing, so a comparison can tell
    // an absent file from an empty one.
    QByteArray Bytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    PlayRequestRecorder mainWindow;
    std::unique_ptr<CPlaylistDlg> window;
};

}  // namespace

TEST_F(PlaylistWindow, ButtonsCarryTheirTextsToolTipsAndPlaces)
{
    // The x values step by 36: a button 34 wide and a gap of 2, so 4, 40, 76 and so on up to 184.
    struct Expected {
        int id;
        const char* text;
        const char* tip;
        int x;
    };
    const Expected buttons[] = {
        {ids::IDC_PL_LOOP, "循环", "Loop", 4},       {ids::IDC_PL_ADD, "加入", "Add file(s) to list", 40},
        {ids::IDC_PL_LIST, "列表", "play list", 76}, {ids::IDC_PL_DELETE, "删除", "Delete list", 112},
        {ids::IDC_PL_SELECT, "选择", "Select", 148}, {ids::IDC_PL_SORT, "排序", "Sort", 184},
    };
    EXPECT_EQ(window->windowTitle(), "PlayList");
    // Qt holds back resize events for a hidden widget, so the window is shown and the events are
    // processed before any geometry is read.
    window->show();
    window->resize(320, 500);
    QApplication::processEvents();
    for (const Expected& b : buttons) {
        QPushButton* button = window->Button(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_EQ(button->geometry(), QRect(b.x, 4, 34, 20)) << b.id;
    }
    QPushButton* bookmark = window->Button(ids::IDC_PL_BOOKMARK);
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(bookmark->text(), "Bookmark");
    EXPECT_EQ(bookmark->toolTip(), "Add bookmark item to list");
    // Placed from the bottom edge: at height 500 its top is 385, five pixels below the view, which
    // runs from 30 to 380. The view is 150 shorter than the window and 8 narrower.
    EXPECT_EQ(bookmark->geometry(), QRect(4, 500 - 115, 70, 15));
    EXPECT_EQ(view().geometry(), QRect(4, 30, 312, 350));

    // Never deleted here: the window becomes its parent, as checked below, and a QWidget deletes
    // its children.
    auto* bookmarks = new FakeBookmarks;
    window->SetBookmarkList(bookmarks);
    EXPECT_EQ(bookmarks->parentWidget(), window.get());
    EXPECT_EQ(window->BookmarkList(), bookmarks);
    EXPECT_EQ(bookmarks->geometry(), QRect(4, 400, 312, 90));
    // A second size shows that the layout follows the window: the bookmark list keeps its height
    // of 90 and moves from 400 to 500, while the view takes the extra height, 350 to 450.
    window->resize(400, 600);
    QApplication::processEvents();
    EXPECT_EQ(bookmarks->geometry(), QRect(4, 500, 392, 90));
    EXPECT_EQ(view().geometry(), QRect(4, 30, 392, 450));
}

namespace {

// Every button's text fits inside its frame and padding, in the button's font
// and at the size the window gives it.
void ExpectButtonTextsFit(const CPlaylistDlg& window)
{
    for (int id : {ids::IDC_PL_LOOP, ids::IDC_PL_ADD, ids::IDC_PL_LIST, ids::IDC_PL_DELETE,
                   ids::IDC_PL_SELECT, ids::IDC_PL_SORT, ids::IDC_PL_BOOKMARK}) {
        const QPushButton* button = window.Button(id);
        // A fatal assertion leaves just this helper, not the test that called it, so the caller's
        // clean-up still runs.
        ASSERT_NE(button, nullptr) << id;
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = QRect(QPoint(0, 0), button->size());
        // The style answers with the area left for the text once frame and padding are taken off,
        // which a style sheet can change. Comparing against the button's full size would miss text
        // clipped by padding.
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // With this flag an ampersand is measured as a mnemonic mark, the way a button draws it,
        // and not as a character of its own.
        const QSize needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        EXPECT_LE(needed.width(), contents.width()) << id;
        EXPECT_LE(needed.height(), contents.height()) << id;
    }
    // Pins the height, so that the text cannot be made to fit by letting the button grow.
    EXPECT_EQ(window.Button(ids::IDC_PL_BOOKMARK)->height(), 15);
}

}  // namespace

TEST_F(PlaylistWindow, ButtonTextsFitTheirButtonsPlainAndUnderTheSkin)
{
    window->show();
    QApplication::processEvents();
    ExpectButtonTextsFit(*window);

    // Needs KORVANE_SOURCE_DIR to name the source tree. If it is unset the path starts at the
    // root, and the test stops at the open before any style has changed.
    QFile skin(qEnvironmentVariable("KORVANE_SOURCE_DIR") + QStringLiteral("/res/PixOS.ssk"));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    // A second window built after the style sheet is set, so the skin is in force from its
    // construction on.
    auto skinned = MakeWindow();
    skinned->show();
    QApplication::processEvents();
    ExpectButtonTextsFit(*skinned);
    skinned.reset();
    // The style sheet belongs to the whole application and would otherwise leak into later tests
    // in the same process.
    qApp->setStyleSheet(QString());
}

TEST_F(PlaylistWindow, OptionsToggleWithTheirCheckMarksAndTheLoopButtonShowsRepeat)
{
    QMenu* menu = window->Menu();
    // Auto-save is on after the reset, so one toggle turns it off; the other three options start
    // off.
    window->OnCommand(ids::ID_AUTO_SAVE_PLAYLIST);
    EXPECT_EQ(App().settings.playlistAutoSave, 0);
    EXPECT_FALSE(res::FindCommand(menu, ids::ID_AUTO_SAVE_PLAYLIST)->isChecked());

    SendCommand(window.get(), ids::ID_SHUFFLE_PLAYLIST);
    EXPECT_EQ(App().settings.playlistShuffle, 1);
    EXPECT_TRUE(res::FindCommand(menu, ids::ID_SHUFFLE_PLAYLIST)->isChecked());

    SendCommand(window.get(), ids::ID_PLAY_WHEN_LOADED);
    EXPECT_EQ(App().settings.playlistAutoPlay, 1);

    QPushButton* loop = window->Button(ids::IDC_PL_LOOP);
    EXPECT_FALSE(loop->isChecked());
    SendCommand(window.get(), ids::ID_REPEAT_PLAYLIST);
    EXPECT_EQ(App().settings.playlistLoopPlay, 1);
    EXPECT_TRUE(res::FindCommand(menu, ids::ID_REPEAT_PLAYLIST)->isChecked());
    EXPECT_TRUE(loop->isChecked());
    SendCommand(window.get(), ids::ID_REPEAT_PLAYLIST);
    EXPECT_FALSE(loop->isChecked());

    // Clicking the button has to change the same setting and menu mark as the command does. Repeat
    // is off here, so the clicks give on, off and, with the last one below, on again.
    loop->click();
    EXPECT_EQ(App().settings.playlistLoopPlay, 1);
    EXPECT_TRUE(loop->isChecked());
    EXPECT_TRUE(res::FindCommand(menu, ids::ID_REPEAT_PLAYLIST)->isChecked());
    loop->click();
    EXPECT_EQ(App().settings.playlistLoopPlay, 0);
    EXPECT_FALSE(loop->isChecked());
    // Leaves repeat on for the popup check that follows.
    loop->click();

    // The playlist popup takes its marks from the options each time it opens.
    App().settings.playlistAutoSave = 1;
    // Auto-save and shuffle are now the opposite of what the commands left, and were set without
    // telling the window, so marks carried over from earlier would fail the checks.
    App().settings.playlistShuffle = 0;
    QMenu* popup = window->ShowButtonPopup(ids::IDC_PL_LIST, QPoint(10, 10));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(res::FindCommand(popup, ids::ID_AUTO_SAVE_PLAYLIST)->isChecked());
    EXPECT_FALSE(res::FindCommand(popup, ids::ID_SHUFFLE_PLAYLIST)->isChecked());
    EXPECT_TRUE(res::FindCommand(popup, ids::ID_REPEAT_PLAYLIST)->isChecked());
    EXPECT_TRUE(res::FindCommand(popup, ids::ID_PLAY_WHEN_LOADED)->isChecked());
    popup->close();
}

TEST_F(PlaylistWindow, EachButtonOpensItsPopupWhoseItemsCarryOutTheirCommands)
{
    // The empty string stands for the separator, whose action has no text. Texts are compared
    // exactly, including the two spaces in "Repeat  Playlist".
    const std::pair<int, QStringList> popups[] = {
        {ids::IDC_PL_LIST, {"Open Playlist", "Save Playlist As...", "", "Auto Save Playlist", "Repeat  Playlist",
                            "Shuffle Playlist", "Play when loaded"}},
        {ids::IDC_PL_ADD, {"file(s)", "Directory"}},
        {ids::IDC_PL_DELETE, {"Selected file(s)", "Deselected file(s)", "All file(s)"}},
        {ids::IDC_PL_SELECT, {"Select All", "Inverse Selection"}},
        {ids::IDC_PL_SORT, {"Sort by folder name", "Sort by folder name reversed", "Sort by filename",
                            "Sort by filename reversed"}},
    };
    for (const auto& [id, texts] : popups) {
        QMenu* popup = window->ShowButtonPopup(id, QPoint(10, 10));
        ASSERT_NE(popup, nullptr) << id;
        QStringList shown;
        for (QAction* action : popup->actions())
            shown.append(action->text());
        EXPECT_EQ(shown, texts);
        popup->close();
    }
    // The loop button toggles an option instead of opening a menu, so it has no popup to return.
    EXPECT_EQ(window->ShowButtonPopup(ids::IDC_PL_LOOP, QPoint(10, 10)), nullptr);

    AddMovies(view(), {"a", "b", "c"});
    QMenu* select = window->ShowButtonPopup(ids::IDC_PL_SELECT, QPoint(10, 10));
    // Triggering an action directly does not close the menu, so the same popup serves for the
    // inverse selection too, which turns three selected rows into none.
    select->actions().at(0)->trigger();
    EXPECT_EQ(view().SelectedRows(), QList<int>({0, 1, 2}));
    select->actions().at(1)->trigger();
    EXPECT_TRUE(view().SelectedRows().isEmpty());
    select->close();
}

TEST_F(PlaylistWindow, SortCommandsUseTheNameAndThePathColumns)
{
    // The folders mix upper and lower case on purpose. By character code "Y" comes before both "x"
    // and "z", so the order x, Y, z expected below holds only if case is ignored.
    view().AddFile("/z/b.swf", 3);
    view().AddFile("/Y/c.swf", 3);
    view().AddFile("/x/a.swf", 3);

    window->OnCommand(ids::ID_SORT_BY_NAME);  // never sorted: counts as ascending already
    // The rows are still in the order they were added: the command had no effect.
    EXPECT_EQ(RowNames(view()), QStringList({"b.swf", "c.swf", "a.swf"}));
    window->OnCommand(ids::ID_SORT_BY_NAME_REVERSED);
    EXPECT_EQ(RowNames(view()), QStringList({"c.swf", "b.swf", "a.swf"}));
    window->OnCommand(ids::ID_SORT_BY_NAME);
    EXPECT_EQ(RowNames(view()), QStringList({"a.swf", "b.swf", "c.swf"}));

    // Changes to another column while the names are ascending. Reversed folders run z, Y, x, which
    // gives b, c, a.
    window->OnCommand(ids::ID_SORT_BY_FOLDER_REVERSED);
    EXPECT_EQ(RowNames(view()), QStringList({"b.swf", "c.swf", "a.swf"}));
    window->OnCommand(ids::ID_SORT_BY_FOLDER);
    EXPECT_EQ(RowNames(view()), QStringList({"a.swf", "c.swf", "b.swf"}));
}

TEST_F(PlaylistWindow, SavePlaylistAsAddsTheExtensionOnlyWhenItIsMissing)
{
    AddMovies(view(), {"a"});
    ScriptedShell shell;
    // One answer per chooser, in order. "mine" gains .Km3u, the next two keep their names because
    // the extension is matched without regard to case, and the empty answer is a cancelled
    // chooser.
    shell.fileAnswers = {{folder.filePath("mine")}, {folder.filePath("other.Km3u")}, {folder.filePath("low.km3u")}, {}};
    for (int i = 0; i < 4; ++i)
        window->OnCommand(ids::ID_SAVE_PLAYLIST_AS);
    EXPECT_EQ(shell.choosers.size(), 4u);
    EXPECT_EQ(shell.choosers[0].kind, "save");
    EXPECT_EQ(shell.choosers[0].filter, "Korvane Playlist Files  (*.Km3u)");
    EXPECT_EQ(Bytes(folder.filePath("mine.Km3u")), QByteArray("-1\r\n/movies/a.swf\r\n"));
    EXPECT_TRUE(QFile::exists(folder.filePath("other.Km3u")));
    EXPECT_TRUE(QFile::exists(folder.filePath("low.km3u")));
    // Three files from four commands: nothing was written for the cancelled one, and no extension
    // was doubled.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(PlaylistWindow, OpenPlaylistReplacesTheRowsWithThoseOfEveryChosenFile)
{
    QFile first(folder.filePath("one.Km3u"));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("1\r\n/m/a.swf\r\n/m/b.swf\r\n");
    first.close();
    QFile second(folder.filePath("two.Km3u"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    // Its b.swf lies in another folder but shares its name with a row of the first file. The row
    // is dropped and /m/b.swf stays, so duplicates are judged by file name here.
    second.write("0\r\n/other/b.swf\r\n/m/c.swf\r\n");
    second.close();

    AddMovies(view(), {"old"});
    view().PlayItem(0);
    // Forgets the request made by PlayItem, so that a request found later could only come from
    // opening the playlists.
    mainWindow.requests.clear();
    ScriptedShell shell;
    shell.fileAnswers = {{first.fileName(), second.fileName()}};
    SendCommand(window.get(), ids::ID_OPEN_PLAYLIST);

    EXPECT_EQ(shell.choosers.at(0).kind, "openMany");
    EXPECT_EQ(RowNames(view()), QStringList({"a.swf", "b.swf", "c.swf"}));
    EXPECT_EQ(view().ItemPath(1), "/m/b.swf");
    EXPECT_TRUE(mainWindow.requests.empty());
    EXPECT_EQ(window->CurrentIndex(), 0);  // the last file's step wins

    window->OnCommand(ids::ID_OPEN_PLAYLIST);  // cancelled: nothing changes
    EXPECT_EQ(view().RowCount(), 3);
}

TEST_F(PlaylistWindow, DirectoryAsksForAFolderAndSaysSoWhenNoneIsGiven)
{
    ScriptedShell shell;
    // The null string is a chooser closed without a folder; the second answer is the folder that
    // holds the one movie.
    shell.folderAnswers = {QString(), folder.path()};
    QFile movie(folder.filePath("m.swf"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();

    window->OnCommand(ids::ID_ADD_DIRECTORY);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "You don't give directory.");
    EXPECT_EQ(view().RowCount(), 0);

    window->OnCommand(ids::ID_ADD_DIRECTORY);
    // Still the single message from the first attempt, so a successful add says nothing.
    EXPECT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(RowNames(view()), QStringList({"m.swf"}));
}

TEST_F(PlaylistWindow, TheCloseBoxOnlyHidesTheWindow)
{
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    // The same object is shown again below, so closing must not delete it; the fixture still owns
    // it.
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->show();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PlaylistWindow, CommandsAndMessagesForwardedToTheWindowReachTheView)
{
    AddMovies(view(), {"a", "b"});
    SendCommand(window.get(), ids::ID_SELECT_ALL);
    EXPECT_EQ(view().SelectedRows(), QList<int>({0, 1}));
    // No row has been played yet, and navigating starts with the first.
    SendAppMessage(window.get(), WM_PLAYLIST_NAVIGATE, 0);
    EXPECT_EQ(mainWindow.LastPath(), "/movies/a.swf");
    SendCommand(window.get(), ids::ID_REMOVE_SELECTED);
    EXPECT_EQ(view().RowCount(), 0);
    // Removing the rows, the played one among them, sends the main window a request of this kind.
    // Loading an empty default playlist with play when loaded on ends in the same kind.
    EXPECT_EQ(mainWindow.LastKind(), 9);
    AddMovies(view(), {"c"});
    SendCommand(window.get(), ids::ID_PLAYLIST_EMPTY);
    EXPECT_EQ(view().RowCount(), 0);
}

TEST_F(PlaylistWindow, TheBookmarkButtonDoesNothingWithoutAFlashMovie)
{
    auto* bookmarks = new FakeBookmarks;
    window->SetBookmarkList(bookmarks);
    // A list is attached, so the count staying at zero is due to the absent movie and not to an
    // absent list.
    window->Button(ids::IDC_PL_BOOKMARK)->click();
    EXPECT_EQ(bookmarks->interactiveAdds, 0);
}

TEST_F(PlaylistWindow, ABookmarkListDeletedElsewhereIsNoLongerOffered)
{
    auto* bookmarks = new FakeBookmarks;
    window->SetBookmarkList(bookmarks);
    ASSERT_EQ(window->BookmarkList(), bookmarks);
    // Deletes the widget while the window is still its parent. The window has to notice, or both
    // getters would return a dangling pointer.
    delete bookmarks;
    EXPECT_EQ(window->BookmarkList(), nullptr);
    EXPECT_EQ(window->BookmarkListWidget(), nullptr);
    // Nothing to compare: the click passes if it does not touch the deleted list.
    window->Button(ids::IDC_PL_BOOKMARK)->click();
}

TEST_F(PlaylistWindow, TheDefaultPlaylistSurvivesARestartOnlyWithAutoSave)
{
    struct Case {
        int autoSave;
        int autoPlay;
    };
    for (const Case c : {Case{1, 0}, Case{1, 1}, Case{0, 0}, Case{0, 1}}) {
        SCOPED_TRACE(QStringLiteral("auto-save %1, play when loaded %2").arg(c.autoSave).arg(c.autoPlay).toStdString());
        App().settings.playlistAutoSave = c.autoSave;
        App().settings.playlistAutoPlay = c.autoPlay;
        // The new window is built before the assignment destroys the old one, and that one saves
        // under the options just set. The options therefore have to be in place first.
        window = MakeWindow();
        window->LoadDefaultPlaylist();
        // The load can bring back rows saved by an earlier window, so they are cleared to give
        // each case the same three movies.
        window->PlaylistView()->DeleteAllRows();
        AddMovies(view(), {"a", "b", "c"});
        view().PlayItem(1);
        window.reset();  // the program ends

        const QString path = CPlaylistDlg::DefaultPlaylistPath();
        EXPECT_EQ(path, folder.path() + "/Korvane default playlist.Km3u");
        // The index counts from zero, so playing "b" is saved as 1. With auto-save off the file is
        // still written, but with no rows, which wipes an earlier list.
        EXPECT_EQ(Bytes(path), c.autoSave == 1
                                   ? QByteArray("1\r\n/movies/a.swf\r\n/movies/b.swf\r\n/movies/c.swf\r\n")
                                   : QByteArray("-1\r\n"));

        // Drops the request made by PlayItem before the restart, so what is checked below comes
        // from the load alone.
        mainWindow.requests.clear();
        window = MakeWindow();  // and starts again
        window->LoadDefaultPlaylist();
        if (c.autoSave == 1) {
            EXPECT_EQ(RowNames(view()), QStringList({"a.swf", "b.swf", "c.swf"}));
            if (c.autoPlay == 1) {
                ASSERT_EQ(mainWindow.requests.size(), 1u);
                EXPECT_EQ(mainWindow.LastPath(), "/movies/b.swf");
            } else {
                // Without play when loaded, the saved index just selects its row, and nothing is
                // sent to the main window.
                EXPECT_EQ(view().SelectedRows(), QList<int>({1}));
                EXPECT_TRUE(mainWindow.requests.empty());
            }
        } else {
            EXPECT_EQ(view().RowCount(), 0);
            if (c.autoPlay == 1)
                EXPECT_EQ(mainWindow.LastKind(), 9);
            else
                EXPECT_TRUE(mainWindow.requests.empty());
        }
    }
}

TEST_F(PlaylistWindow, SavingTheDefaultPlaylistCanBeRepeated)
{
    AddMovies(view(), {"a", "b"});
    view().PlayItem(0);
    const QString path = CPlaylistDlg::DefaultPlaylistPath();
    window->SaveDefaultPlaylist();
    const QByteArray first = Bytes(path);
    EXPECT_EQ(first, QByteArray("0\r\n/movies/a.swf\r\n/movies/b.swf\r\n"));
    // The second save has to give the same bytes: it replaces the content rather than adding to
    // it.
    window->SaveDefaultPlaylist();
    EXPECT_EQ(Bytes(path), first);

    App().settings.playlistAutoSave = 0;
    window->SaveDefaultPlaylist();
    EXPECT_EQ(Bytes(path), QByteArray("-1\r\n"));
    EXPECT_EQ(view().RowCount(), 2);  // the window keeps its rows until it goes
    window.reset();
    // The destructor saves once more with auto-save still off, and the result does not change.
    EXPECT_EQ(Bytes(path), QByteArray("-1\r\n"));
}

TEST_F(PlaylistWindow, WithoutADataFolderNoDefaultPlaylistIsWritten)
{
    App().settings.currentPath.clear();
    EXPECT_TRUE(CPlaylistDlg::DefaultPlaylistPath().isEmpty());
    AddMovies(view(), {"a"});
    window.reset();
    // With an empty folder name, simply joining the parts would put the file at the root of the
    // disk, so that is where the test looks.
    EXPECT_FALSE(QFile::exists("/Korvane default playlist.Km3u"));
}

// Runs each kind of unreadable file with auto-save on and off. Off matters as well, since a save
// would then normally replace the file with a bare -1 line.
TEST_F(PlaylistWindow, ADefaultPlaylistThatCannotBeReadIsSaidOnceAndNeverWrittenOver)
{
    const QByteArray rows = "0\r\n/m/a.swf\r\n/m/b.swf\r\n";
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"no permission", [&](const QString& path) { return hostile_files::WriteUnreadable(path, rows); },
         "Permission denied"},
        {"over the bound",
         [&](const QString& path) { return hostile_files::WriteOversized(path, rows, text_file::kMaxBytes + 1); },
         "it is larger than 64 MiB"},
        {"not text", [](const QString& path) { return hostile_files::Write(path, hostile_files::BinaryGarbage()); },
         "it is not a text file"},
    };
    for (const Case& c : cases) {
        for (const int autoSave : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.name << ", auto-save " << autoSave);
            // In the first round this lets the fixture's window save into its own folder before
            // the path moves to the new one; in later rounds it is already gone.
            window.reset();
            QTemporaryDir data;
            App().settings.currentPath = data.path();
            App().settings.playlistAutoSave = autoSave;
            const QString path = CPlaylistDlg::DefaultPlaylistPath();
            ASSERT_TRUE(c.make(path));
            const QFileInfo before(path);
            hostile_files::PermissionsApply permissions;
            // A process with root rights can read a file whatever its mode, so the test stops
            // unless permissions really bind.
            ASSERT_TRUE(permissions.Holds());
            // New for each round, so messages count from zero, and still alive at the reset below,
            // so a message given at exit would be caught.
            ScriptedShell shell;

            window = MakeWindow();
            window->LoadDefaultPlaylist();
            ASSERT_EQ(shell.messages.size(), 1u);
            EXPECT_EQ(shell.messages[0].text,
                      QStringLiteral("Cannot read the playlist \"%1\": %2. It is left as it is: the playlist will "
                                     "not be saved over it.").arg(path, c.reason));
            EXPECT_EQ(view().RowCount(), 0);
            AddMovies(view(), {"new"});  // the person works on
            window->SaveDefaultPlaylist();
            window.reset();  // the program ends

            // Still the one message from loading: neither the explicit save nor the one at exit
            // repeats it.
            EXPECT_EQ(shell.messages.size(), 1u);
            const QFileInfo after(path);
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(after.lastModified(), before.lastModified());
            // The folder holds the playlist alone, so no temporary or backup file was left beside
            // it.
            EXPECT_EQ(QDir(data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"Korvane default playlist.Km3u"});
        }
    }
    // The last round's temporary folder has been removed, so the setting goes back to one that
    // exists.
    App().settings.currentPath = folder.path();
}

TEST_F(PlaylistWindow, AFailedSaveOfTheDefaultPlaylistIsSaidOncePerCauseAndTheOldFileStaysWhole)
{
    // Differs from the list now in the window, so a save that went through by mistake would show
    // in the bytes.
    const QByteArray old = "0\r\n/m/old.swf\r\n";
    const QString path = CPlaylistDlg::DefaultPlaylistPath();
    ASSERT_TRUE(hostile_files::Write(path, old));
    AddMovies(view(), {"a", "b"});
    ScriptedShell shell;
    {
        // A full disk: the write stops part-way.
        hostile_files::FileSizeLimit limit(8);
        window->SaveDefaultPlaylist();
        // Fails for the same cause as the save before it, so it must stay silent.
        window->SaveDefaultPlaylist();
    }
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(shell.messages[0].text.startsWith(
        QStringLiteral("The playlist could not be saved (cannot write %1: File too large)").arg(path)))
        << shell.messages[0].text.toStdString();
    // The new list does not fit within the limit, so writing straight over the old file would have
    // damaged it.
    EXPECT_EQ(Bytes(path), old);

    // A read-only folder is another cause, said once as well, also at exit.
    ASSERT_TRUE(hostile_files::MakeReadOnlyFolder(folder.path()));
    {
        hostile_files::PermissionsApply permissions;
        ASSERT_TRUE(permissions.Holds());
        window->SaveDefaultPlaylist();
        // The save at exit fails for the same cause as the line above and adds no message, so the
        // total is two.
        window.reset();
    }
    // Write access is given back so that the temporary folder can be removed at the end of the
    // test.
    hostile_files::MakeWritable(folder.path());
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_TRUE(shell.messages[1].text.contains("Permission denied")) << shell.messages[1].text.toStdString();
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Korvane default playlist.Km3u"});
}

TEST_F(PlaylistWindow, OpeningAFileThatIsNoPlaylistKeepsTheListAndSaysSo)
{
    const QString garbage = folder.filePath("picture.Km3u");
    const QString huge = folder.filePath("huge.Km3u");
    const QString good = folder.filePath("good.Km3u");
    ASSERT_TRUE(hostile_files::Write(garbage, hostile_files::BinaryGarbage()));
    ASSERT_TRUE(hostile_files::WriteOversized(huge, "0\r\n/m/a.swf\r\n", text_file::kMaxBytes + 1));
    ASSERT_TRUE(hostile_files::Write(good, "0\r\n/m/good.swf\r\n"));
    AddMovies(view(), {"mine", "yours"});
    ScriptedShell shell;

    // One file for each of the two commands. Each is refused by itself, so the rows must survive
    // both.
    shell.fileAnswers = {{garbage}, {huge}};
    window->OnCommand(ids::ID_OPEN_PLAYLIST);
    window->OnCommand(ids::ID_OPEN_PLAYLIST);
    EXPECT_EQ(RowNames(view()), QStringList({"mine.swf", "yours.swf"}));
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_EQ(shell.messages[0].text, QStringLiteral("\"%1\" is not a playlist.").arg(garbage));
    EXPECT_EQ(shell.messages[1].text, QStringLiteral("\"%1\" is not a playlist.").arg(huge));

    // Among several, the playlists are opened and the rest refused.
    shell.fileAnswers = {{garbage, good}};
    window->OnCommand(ids::ID_OPEN_PLAYLIST);
    EXPECT_EQ(RowNames(view()), QStringList({"good.swf"}));
    // One more than before: the garbage file is named again, and the good one opens without a
    // message.
    EXPECT_EQ(shell.messages.size(), 3u);

    // An auto-saved list is what was shown, not an empty one.
    window.reset();
    // The opened file began with 0, but no row was played afterwards, so -1 is expected.
    EXPECT_EQ(Bytes(CPlaylistDlg::DefaultPlaylistPath()), QByteArray("-1\r\n/m/good.swf\r\n"));
}

TEST_F(PlaylistWindow, SavePlaylistAsSaysEveryTimeItCannotWrite)
{
    ScriptedShell shell;
    // The parent folder does not exist, so creating the file fails each time.
    const QString target = folder.filePath("no such folder/list");
    shell.fileAnswers = {{target}, {target}};
    window->OnCommand(ids::ID_SAVE_PLAYLIST_AS);
    window->OnCommand(ids::ID_SAVE_PLAYLIST_AS);
    // Two messages for one repeated cause, unlike the default playlist, whose failure is reported
    // once per cause.
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_TRUE(shell.messages[1].text.startsWith(QStringLiteral("The playlist could not be saved (cannot create")))
        << shell.messages[1].text.toStdString();
}
