/*
 * Exercises CZadideListview without the dialog: adding, removing, sorting and dragging rows, and
 * choosing the row to play next. The view plays nothing itself; it sends its main window a request
 * with a kind and a path, and the recorder standing there can answer that the file will not open.
 * Kinds 0 to 3 are image, sound, video and Flash movie, 7 means no such item and 9 means stop. The
 * current row is tracked by display name, which reads "No" after a stop. Repeat and shuffle come
 * from the shared App().settings, so they are reset before each test.
 */
#include "PlaylistTestSupport.h"

#include "res/CommandIds.h"
#include "tests/support/ScriptedShell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace {

// The view is declared after the recorder and therefore destroyed before it, so it never outlives
// the window it sends to.
class PlaylistView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPlaylistSettings();
        view.SetMainWindow(&mainWindow);
        // The fixed size leaves blank space below a handful of rows, which the drop and tool tip
        // tests point at.
        view.resize(300, 300);
    }

    PlayRequestRecorder mainWindow;
    CZadideListview view;
};

}  // namespace

TEST_F(PlaylistView, DisplayNameIsTheLastComponentAfterEitherSeparatorOrADrive)
{
    EXPECT_EQ(CZadideListview::DisplayName("/home/me/a.swf"), "a.swf");
    EXPECT_EQ(CZadideListview::DisplayName("C:\\movies\\b.swf"), "b.swf");
    // Whichever separator comes last decides, and with none the drive colon does, as in "D:d.swf".
    EXPECT_EQ(CZadideListview::DisplayName("C:\\mixed/dir\\c.swf"), "c.swf");
    EXPECT_EQ(CZadideListview::DisplayName("D:d.swf"), "d.swf");
    EXPECT_EQ(CZadideListview::DisplayName("e.swf"), "e.swf");
}

TEST_F(PlaylistView, AddFileRefusesEmptyPathsAndRepeatedDisplayNames)
{
    EXPECT_TRUE(view.AddFile("/one/x.swf", 3));
    // Uniqueness goes by display name, not by path: another folder does not make x.swf a new
    // entry.
    EXPECT_FALSE(view.AddFile("/two/x.swf", 3));
    EXPECT_FALSE(view.AddFile("C:\\three\\x.swf", 3));
    EXPECT_TRUE(view.AddFile("/two/X.swf", 3));  // names compare case-sensitively
    EXPECT_FALSE(view.AddFile(QString(), 3));
    // The third argument is the row to insert at; without it the file is appended. Song.mp3
    // therefore lands on row 0 and pushes x.swf to row 1.
    EXPECT_TRUE(view.AddFile("/a/song.mp3", 1, 0));
    EXPECT_EQ(RowNames(view), QStringList({"song.mp3", "x.swf", "X.swf"}));
    EXPECT_EQ(view.ItemPath(1), "/one/x.swf");
    EXPECT_EQ(view.ItemKind(0), 1);
    EXPECT_EQ(view.ItemKind(1), 3);
    // Kind 7 is the answer for a row outside the list, here -1 and 3 with three rows.
    EXPECT_EQ(view.ItemKind(-1), 7);
    EXPECT_EQ(view.ItemKind(3), 7);
    EXPECT_FALSE(view.IsPlayed(1));
    EXPECT_TRUE(view.SelectedRows().isEmpty());

    // A removed name may come back.
    view.SelectItem(1);
    // Removal has to release the name from the duplicate check as well, or the add below would be
    // refused.
    view.RemoveSelected();
    EXPECT_TRUE(view.AddFile("/two/x.swf", 3));
}

TEST_F(PlaylistView, AddDirectoryTakesTheFlashMoviesOfOneFolderOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir dir(folder.path());
    // The extension matches in either case. The files are created with b.swf first, yet A.SWF is
    // expected on row 0, so the rows come in name order.
    for (const char* name : {"b.swf", "A.SWF", "c.txt", "d.mp3", "noext"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder named like a movie must not be taken for one, and e.swf in the subfolder must stay
    // out because the search does not descend.
    ASSERT_TRUE(dir.mkdir("folder.swf"));
    ASSERT_TRUE(dir.mkdir("sub"));
    QFile nested(dir.filePath("sub/e.swf"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));

    view.AddDirectory(folder.path() + "/");
    EXPECT_EQ(RowNames(view), QStringList({"A.SWF", "b.swf"}));
    EXPECT_EQ(view.ItemPath(1), folder.path() + "/b.swf");
    EXPECT_EQ(view.ItemKind(0), 3);

    view.DeleteAllRows();
    // With or without the trailing slash the stored paths are the same, with no doubled separator.
    view.AddDirectory(folder.path());
    EXPECT_EQ(view.ItemPath(0), folder.path() + "/A.SWF");
}

TEST_F(PlaylistView, AddFilesDialogTakesImagesSoundsVideosAndFlashMovies)
{
    ScriptedShell shell;
    // The two queued answers serve the two dialog calls: first a mixed choice, then an empty list
    // for a cancelled dialog. The filter names only SWF, but the extension decides what is added,
    // so c.doc and f.exe drop out and the other four get their own kinds.
    shell.fileAnswers.push_back({"/m/a.swf", "/m/b.mp3", "/m/c.doc", "/m/d.jpg", "/m/e.avi", "/m/f.exe"});
    shell.fileAnswers.push_back({});
    view.AddFilesDialog();
    ASSERT_EQ(shell.choosers.size(), 1u);
    EXPECT_EQ(shell.choosers[0].kind, "openMany");
    EXPECT_EQ(shell.choosers[0].filter, QStringLiteral("Flash动画(*.SWF) (*.SWF)"));
    EXPECT_EQ(RowNames(view), QStringList({"a.swf", "b.mp3", "d.jpg", "e.avi"}));
    EXPECT_EQ(view.ItemKind(1), 1);
    EXPECT_EQ(view.ItemKind(2), 0);
    EXPECT_EQ(view.ItemKind(3), 2);

    view.AddFilesDialog();  // cancelled
    EXPECT_EQ(view.RowCount(), 4);
}

TEST_F(PlaylistView, PlayItemMarksTheRowAndAsksTheMainWindow)
{
    AddMovies(view, {"a", "b"});
    view.PlayItem(1);
    ASSERT_EQ(mainWindow.requests.size(), 1u);
    EXPECT_EQ(mainWindow.LastKind(), 3);
    EXPECT_EQ(mainWindow.LastPath(), "/movies/b.swf");
    EXPECT_EQ(view.FindCurrentItem(), 1);
    EXPECT_TRUE(view.IsPlayed(1));
    EXPECT_FALSE(view.AllPlayed());

    // Row -1 is ignored without a request, so the count stays at 1; a row past the end, below,
    // does send one.
    view.PlayItem(-1);
    EXPECT_EQ(mainWindow.requests.size(), 1u);

    // A row that does not exist: request 7 without a path.
    view.PlayItem(5);
    EXPECT_EQ(mainWindow.LastKind(), 7);
    EXPECT_TRUE(mainWindow.LastPath().isEmpty());
}

TEST_F(PlaylistView, RowsThatCannotBePlayedArePassedOverAndTriedOnlyWhenAskedFor)
{
    AddMovies(view, {"a", "b", "c", "d"});
    mainWindow.unplayable = {"/movies/b.swf", "/movies/c.swf"};
    // Returns the requested paths and clears the record, so each check sees only what was sent
    // since the one before.
    const auto asked = [&] {
        QStringList paths;
        for (const auto& request : mainWindow.requests)
            paths << request.path;
        mainWindow.requests.clear();
        return paths;
    };

    // One call walks on until something opens: b and c are refused and marked, then d plays and
    // becomes the current row. The view learns of a refusal from the result the recorder sets in
    // the message.
    view.PlayItem(1);
    EXPECT_EQ(asked(), QStringList({"/movies/b.swf", "/movies/c.swf", "/movies/d.swf"}));
    EXPECT_EQ(view.FindCurrentItem(), 3);
    EXPECT_TRUE(view.CannotPlay(1));
    EXPECT_TRUE(view.CannotPlay(2));
    EXPECT_FALSE(view.CannotPlay(3));
    EXPECT_EQ(view.ToolTipTextAt(view.RowBand(1).center()), "/movies/b.swf (cannot be played)");

    // Navigation passes over the marked rows without asking again.
    view.MoveToItem(CZadideListview::MOVE_PREVIOUS);
    EXPECT_EQ(asked(), QStringList({"/movies/a.swf"}));

    // A double click tries a marked row again; one that opens now loses its mark.
    mainWindow.unplayable = {"/movies/c.swf"};
    view.PlayItem(1);
    EXPECT_EQ(asked(), QStringList({"/movies/b.swf"}));
    EXPECT_FALSE(view.CannotPlay(1));

    // Nothing left that plays, with repeat on: each row not yet marked is tried
    // once, then playback stops.
    App().settings.playlistLoopPlay = 1;
    mainWindow.unplayable = {"/movies/a.swf", "/movies/b.swf", "/movies/c.swf", "/movies/d.swf"};
    // The current row is b, and only c still carries a mark. The search goes forward past c to d,
    // wraps to a and ends with b itself; as all of them fail, a last request with an empty path
    // stops playback. The marks are what end the search when repeat is on.
    view.MoveToItem(CZadideListview::MOVE_MEDIUM_ENDED);
    EXPECT_EQ(asked(), QStringList({"/movies/d.swf", "/movies/a.swf", "/movies/b.swf", ""}));
    EXPECT_EQ(view.CurrentText(), "No");
    // Shuffled, the same: a new round does not make them playable again.
    App().settings.playlistShuffle = 1;
    view.MoveToItem(CZadideListview::MOVE_NEXT);
    EXPECT_EQ(asked(), QStringList({""}));
}

TEST_F(PlaylistView, ThePlayingRowIsScrolledIntoView)
{
    // Far more rows than fit in 300 pixels, so 250, 3 and 299 force scrolling down, up and to the
    // very end.
    for (int i = 0; i < 300; ++i)
        view.AddFile(QStringLiteral("/m/%1.swf").arg(i), 3);
    // The view is shown and its events are processed first, because the row bands and the viewport
    // are compared in real widget geometry.
    view.show();
    QApplication::processEvents();
    for (int row : {250, 3, 299}) {
        view.PlayItem(row);
        EXPECT_TRUE(view.viewport()->rect().contains(view.RowBand(row))) << row;
    }
    // This sets the current row without a request, so the next step shows that navigation scrolls
    // too, not just a direct PlayItem.
    view.SetCurrentItem("120.swf");
    view.MoveToItem(CZadideListview::MOVE_NEXT);
    EXPECT_TRUE(view.viewport()->rect().contains(view.RowBand(121)));
}

TEST_F(PlaylistView, PlayFirstSelectedPrefersTheSelectionThenRowZero)
{
    view.PlayFirstSelected();
    EXPECT_TRUE(mainWindow.requests.empty());
    AddMovies(view, {"a", "b", "c"});
    view.PlayFirstSelected();
    EXPECT_EQ(mainWindow.LastPath(), "/movies/a.swf");
    // Both rows end up selected, and row 1 wins although it was selected after row 2.
    view.SelectItem(2);
    view.SelectItem(1);
    view.PlayFirstSelected();
    EXPECT_EQ(mainWindow.LastPath(), "/movies/b.swf");
}

namespace {

// One case is a single MoveToItem call on a freshly filled list. Direction 0 is next, 1 previous
// and 2 the end of the medium; 5 stands for a value that is none of these.
struct NavigationCase {
    const char* name;
    int rows;
    int current;               // -1: no current row
    // Rows marked as played before the move; only the shuffle cases use it.
    std::set<int> played;
    bool repeat;
    bool shuffle;
    int direction;
    // Consumed from the front. A draw beyond the last value fails the test, while values left over
    // are not checked.
    std::deque<int> draws;     // what the random source returns
    int expectedRow;           // row played, or -1
    int expectedRequest;       // kind of the request sent (3 for a row, 7, 9)
};

// Shuffle with one or two rows must draw no number at all, hence the empty lists there. With five
// rows a draw that hits the current or a played row is a miss; after four misses a fifth number
// chooses a side of the current row, even if that neighbour was played. With row 2 current, {4, 4,
// 4, 4, 3} leads to row 3 and {0, 0, 0, 0, 4} to row 1. From row 4 the next neighbour would be row
// 5, which gives request 7. When all rows are played, repeat starts a new round and no repeat
// stops.
const NavigationCase kNavigationCases[] = {
    {"next in the middle", 3, 1, {}, false, false, 0, {}, 2, 3},
    {"medium ended goes next", 3, 1, {}, false, false, 2, {}, 2, 3},
    {"previous in the middle", 3, 1, {}, false, false, 1, {}, 0, 3},
    {"next on the last row stops", 3, 2, {}, false, false, 0, {}, -1, 9},
    {"next on the last row wraps with repeat", 3, 2, {}, true, false, 0, {}, 0, 3},
    {"previous on row 0 stops", 3, 0, {}, false, false, 1, {}, -1, 9},
    {"previous on row 0 wraps with repeat", 3, 0, {}, true, false, 1, {}, 2, 3},
    {"next without current plays row 0", 3, -1, {}, false, false, 0, {}, 0, 3},
    {"previous without current stops", 3, -1, {}, false, false, 1, {}, -1, 9},
    {"previous without current plays the last with repeat", 3, -1, {}, true, false, 1, {}, 2, 3},
    {"other direction replays the current row", 3, 1, {}, false, false, 5, {}, 1, 3},
    {"other direction without current is no item", 3, -1, {}, false, false, 5, {}, -1, 7},
    {"empty list stops", 0, -1, {}, true, false, 0, {}, -1, 9},
    {"shuffle one played row stops", 1, 0, {0}, false, true, 0, {}, -1, 9},
    {"shuffle one played row repeats with repeat", 1, 0, {0}, true, true, 0, {}, 0, 3},
    {"shuffle one unplayed row without current", 1, -1, {}, false, true, 0, {}, -1, 7},
    {"shuffle two rows from row 0", 2, 0, {0}, false, true, 1, {}, 1, 3},
    {"shuffle two rows from the last", 2, 1, {1}, false, true, 0, {}, 0, 3},
    {"shuffle two rows all played stops", 2, 1, {0, 1}, false, true, 0, {}, -1, 9},
    {"shuffle two rows all played wraps with repeat", 2, 1, {0, 1}, true, true, 0, {}, 0, 3},
    {"shuffle five skips current and played", 5, 2, {0}, false, true, 0, {2, 5, 9, 4}, 4, 3},
    {"shuffle five all played stops", 5, 2, {0, 1, 2, 3, 4}, false, true, 0, {1, 2, 3, 4, 0}, -1, 9},
    {"shuffle five all played with repeat draws a new round", 5, 2, {0, 1, 2, 3, 4}, true, true, 0,
     {4}, 4, 3},
    {"a new round never draws the current row", 5, 2, {0, 1, 2, 3, 4}, true, true, 0,
     {2, 7, 1}, 1, 3},
    {"shuffle five every draw missed goes to the next neighbour", 5, 2, {0, 1, 3, 4}, true, true, 0,
     {4, 4, 4, 4, 3}, 3, 3},
    {"shuffle five every draw missed goes to the previous neighbour", 5, 2, {0, 1, 3, 4}, true, true, 0,
     {0, 0, 0, 0, 4}, 1, 3},
    {"shuffle five neighbour past the end is no item", 5, 4, {0, 1, 2, 3}, true, true, 0,
     {0, 1, 2, 3, 0}, -1, 7},
    {"shuffle five only current unplayed uses a neighbour", 5, 2, {0, 1, 3, 4}, false, true, 1,
     {0, 1, 3, 4, 0}, 3, 3},
};

}  // namespace

TEST_F(PlaylistView, NavigationFollowsRepeatAndShuffle)
{
    for (const NavigationCase& c : kNavigationCases) {
        SCOPED_TRACE(c.name);
        view.DeleteAllRows();
        mainWindow.requests.clear();
        for (int row = 0; row < c.rows; ++row)
            view.AddFile(QStringLiteral("/movies/%1.swf").arg(row), 3);
        // The played mark is written straight into its column, since playing the rows would send
        // requests and move the current row.
        for (int row : c.played)
            view.SetItemText(row, CZadideListview::COLUMN_PLAYED, QStringLiteral("1"));
        // An empty name means there is no current row.
        view.SetCurrentItem(c.current >= 0 ? view.ItemText(c.current, 0) : QString());
        App().settings.playlistLoopPlay = c.repeat ? 1 : 0;
        App().settings.playlistShuffle = c.shuffle ? 1 : 0;
        // A copy, because the table is constant and the source removes each number it hands out.
        std::deque<int> draws = c.draws;
        // The source refers to the local draws, so it is valid only within this iteration; each
        // round sets a new one before it navigates.
        view.SetRandomSource([&draws] {
            EXPECT_FALSE(draws.empty()) << "more random numbers drawn than expected";
            // Returning 0 lets the case run on to its other checks; calling front() on an empty
            // deque would be undefined.
            if (draws.empty())
                return 0;
            const int value = draws.front();
            draws.pop_front();
            return value;
        });
        // Cleared so that the check after the move proves MoveToItem sets it, even when it only
        // stops or finds no item.
        App().m_switchingMedia = 0;

        view.MoveToItem(c.direction);

        EXPECT_EQ(App().m_switchingMedia, 1);
        // One navigation sends exactly one request, whether it plays, stops or finds no item.
        ASSERT_EQ(mainWindow.requests.size(), 1u);
        EXPECT_EQ(mainWindow.LastKind(), c.expectedRequest);
        if (c.expectedRow >= 0) {
            EXPECT_EQ(mainWindow.LastPath(), QStringLiteral("/movies/%1.swf").arg(c.expectedRow));
            EXPECT_EQ(view.FindCurrentItem(), c.expectedRow);
            EXPECT_TRUE(view.IsPlayed(c.expectedRow));
        } else {
            EXPECT_TRUE(mainWindow.LastPath().isEmpty());
            EXPECT_EQ(view.CurrentText(), "No");
        }
    }
}

TEST_F(PlaylistView, ShuffleWithTheClockSeededGeneratorAvoidsCurrentAndPlayedRows)
{
    App().settings.playlistShuffle = 1;
    for (int row = 0; row < 6; ++row)
        view.AddFile(QStringLiteral("/movies/%1.swf").arg(row), 3);
    // No random source is set here, so the outcome varies; forty rounds check only which rows must
    // never come up.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The marks are rewritten in each round because the row played last has gained one. Only
        // row 3 counts as played, leaving 1, 2, 4 and 5 as fresh rows.
        for (int row = 0; row < 6; ++row)
            view.SetItemText(row, CZadideListview::COLUMN_PLAYED, row == 3 ? QStringLiteral("1") : QString());
        view.SetCurrentItem(QStringLiteral("0.swf"));
        view.MoveToItem(0);
        const int chosen = view.FindCurrentItem();
        // A fresh row, or (when every draw missed) a neighbour of row 0: never
        // the current row nor the played one.
        EXPECT_NE(chosen, 0);
        EXPECT_NE(chosen, 3);
    }
}

TEST_F(PlaylistView, NavigationArrivesAsMessage5001AndFilesAsMessage5000)
{
    AddMovies(view, {"a", "b"});
    // The number sent is the direction MoveToItem takes: with no current row 0 plays a, then 2
    // goes on to b and 1 goes back to a. The message is handled before the call returns, so no
    // events need processing.
    SendAppMessage(&view, WM_PLAYLIST_NAVIGATE, 0);
    EXPECT_EQ(mainWindow.LastPath(), "/movies/a.swf");
    SendAppMessage(&view, WM_PLAYLIST_NAVIGATE, 2);
    EXPECT_EQ(mainWindow.LastPath(), "/movies/b.swf");
    SendAppMessage(&view, WM_PLAYLIST_NAVIGATE, 1);
    EXPECT_EQ(mainWindow.LastPath(), "/movies/a.swf");

    // The kind travels as the first number and the path as the text, the same layout the recorder
    // reads from a play request.
    SendAppMessage(&view, WM_PLAYLIST_ADD, 1, 0, QStringLiteral("/music/c.mp3"));
    EXPECT_EQ(view.RowCount(), 3);
    EXPECT_EQ(view.ItemKind(2), 1);
}

TEST_F(PlaylistView, RemovingTheSelectionStopsOnlyWhenItHeldTheCurrentRow)
{
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddMovies(view, {"a", "b", "c", "d", "e"});
    view.PlayItem(2);
    mainWindow.requests.clear();

    // Taking a and e away moves the playing c from row 2 to row 1. The current row has to follow
    // it there without a stop.
    view.SelectItem(0);
    view.SelectItem(4);
    view.RemoveSelected();
    EXPECT_EQ(RowNames(view), QStringList({"b.swf", "c.swf", "d.swf"}));
    EXPECT_TRUE(mainWindow.requests.empty());
    EXPECT_EQ(view.FindCurrentItem(), 1);

    // Rows 0 and 1 are now b and c. As c is current, its removal sends a single stop and sets the
    // current text to "No".
    view.SelectItem(0);
    view.SelectItem(1);
    view.RemoveSelected();
    EXPECT_EQ(RowNames(view), QStringList({"d.swf"}));
    ASSERT_EQ(mainWindow.requests.size(), 1u);
    EXPECT_EQ(mainWindow.LastKind(), 9);
    EXPECT_EQ(view.CurrentText(), "No");
}

TEST_F(PlaylistView, RemovingTheRestStopsOnlyWhenItHeldTheCurrentRow)
{
    AddMovies(view, {"a", "b", "c", "d"});
    view.PlayItem(1);
    mainWindow.requests.clear();

    // The complement, a and d, is removed. The survivors keep their selection at their new rows 0
    // and 1, and playback of b goes on.
    view.SelectItem(1);
    view.SelectItem(2);
    view.RemoveUnselected();
    EXPECT_EQ(RowNames(view), QStringList({"b.swf", "c.swf"}));
    EXPECT_EQ(view.SelectedRows(), QList<int>({0, 1}));
    EXPECT_TRUE(mainWindow.requests.empty());

    view.ClearSelection();
    // Only c is kept this time, so the playing b goes and a stop follows.
    view.SelectItem(1);
    view.RemoveUnselected();
    EXPECT_EQ(RowNames(view), QStringList({"c.swf"}));
    EXPECT_EQ(mainWindow.LastKind(), 9);

    // No current row: nothing to stop.
    mainWindow.requests.clear();
    view.SetCurrentItem(QString());
    view.ClearSelection();
    // With nothing selected, every row counts as unselected and the list is emptied.
    view.RemoveUnselected();
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_TRUE(mainWindow.requests.empty());
}

TEST_F(PlaylistView, RemoveAllAlwaysStopsAndDeleteAllRowsNeverDoes)
{
    // The stop goes out even though the list is empty and nothing was playing.
    view.RemoveAll();
    ASSERT_EQ(mainWindow.requests.size(), 1u);
    EXPECT_EQ(mainWindow.LastKind(), 9);

    AddMovies(view, {"a", "b"});
    view.PlayItem(0);
    mainWindow.requests.clear();
    // This clears the list silently and leaves the current text empty, not at "No" as a stop does.
    view.DeleteAllRows();
    EXPECT_TRUE(mainWindow.requests.empty());
    EXPECT_TRUE(view.CurrentText().isEmpty());

    AddMovies(view, {"a"});
    // The menu command behaves like RemoveAll: the stop is sent although no row was current.
    SendCommand(&view, ids::ID_PLAYLIST_EMPTY);
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(mainWindow.LastKind(), 9);
}

TEST_F(PlaylistView, DroppedFlashMoviesFollowTheDropRowInDropOrder)
{
    AddMovies(view, {"a", "b", "c", "d", "e"});
    // The three movies go in after row 2, on rows 3, 4 and 5. The text file and the folder are
    // dropped first and use up no position.
    view.DropFiles({"/drop/x.swf", "/drop/notes.txt", "/drop/y.swf", "/drop/folder", "/drop/z.swf"}, 2);
    EXPECT_EQ(RowNames(view),
              QStringList({"a.swf", "b.swf", "c.swf", "x.swf", "y.swf", "z.swf", "d.swf", "e.swf"}));

    // A refused duplicate still takes its place in the order.
    view.DropFiles({"/drop/p.swf", "/elsewhere/a.swf", "/drop/q.swf"}, 0);
    EXPECT_EQ(RowNames(view).mid(0, 4), QStringList({"a.swf", "p.swf", "b.swf", "q.swf"}));

    // Row -1 means the drop hit no row, and the file is appended.
    view.DropFiles({"/drop/last.swf"}, -1);
    EXPECT_EQ(RowNames(view).last(), "last.swf");
}

TEST_F(PlaylistView, AFileManagerDropLandsAfterTheRowUnderThePointer)
{
    AddMovies(view, {"a", "b", "c"});
    view.show();
    QApplication::processEvents();

    auto drop = [this](const QPoint& point, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        // The view has to accept the drag on entry, since a real drop is only offered to a widget
        // that did.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropEvent(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropEvent);
    };

    drop(view.RowBand(0).center(), {"/drop/x.swf", "/drop/y.swf"});
    EXPECT_EQ(RowNames(view), QStringList({"a.swf", "x.swf", "y.swf", "b.swf", "c.swf"}));
    // This point lies in the blank space below the rows, so the file goes to the end.
    drop(QPoint(10, view.viewport()->height() - 5), {"/drop/z.swf"});
    EXPECT_EQ(RowNames(view).last(), "z.swf");
}

TEST_F(PlaylistView, MovingARowByDragging)
{
    struct Case {
        int drag;
        int drop;
        QStringList expected;
        int movedTo;
    };
    // A row lands in front of the row it is dropped on. In {0, 3} a is taken out first, which
    // shifts d from 3 to 2, so a ends on row 2. Dropping on no row (-1) moves it to the end, and
    // {4, -1} and {2, 2} leave the order unchanged.
    const Case cases[] = {
        {0, 3, {"b", "c", "a", "d", "e"}, 2},
        {3, 0, {"d", "a", "b", "c", "e"}, 0},
        {1, -1, {"a", "c", "d", "e", "b"}, 4},
        {4, -1, {"a", "b", "c", "d", "e"}, 4},
        {2, 2, {"a", "b", "c", "d", "e"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 onto %2").arg(c.drag).arg(c.drop).toStdString());
        view.DeleteAllRows();
        AddMovies(view, {"a", "b", "c", "d", "e"});
        // All rows start out as played, so the one mark that the move clears stands out.
        for (int row = 0; row < 5; ++row)
            view.SetItemText(row, CZadideListview::COLUMN_PLAYED, QStringLiteral("1"));
        // The dragged row is made the current one, to show that playback tracks it to its new
        // place. The selection starts on row 0 and has to end on the moved row.
        view.PlayItem(c.drag);
        view.SelectItem(0);

        view.MoveRow(c.drag, c.drop);

        QStringList expected;
        for (const QString& name : c.expected)
            expected.append(name + ".swf");
        EXPECT_EQ(RowNames(view), expected);
        // The moved row loses its played mark even when it comes back to the same place, while the
        // other four keep theirs.
        EXPECT_FALSE(view.IsPlayed(c.movedTo));
        EXPECT_EQ(view.ItemPath(c.movedTo), "/movies/" + expected[c.movedTo]);
        EXPECT_EQ(view.ItemKind(c.movedTo), 3);
        EXPECT_TRUE(view.IsItemSelected(c.movedTo));
        EXPECT_EQ(view.FindCurrentItem(), c.movedTo);
        const int othersPlayed = [&] {
            int played = 0;
            for (int row = 0; row < 5; ++row)
                played += view.IsPlayed(row) ? 1 : 0;
            return played;
        }();
        EXPECT_EQ(othersPlayed, 4);
    }
}

TEST_F(PlaylistView, DraggingWithTheMouseMovesTheRow)
{
    AddMovies(view, {"a", "b", "c", "d", "e"});
    view.show();
    QApplication::processEvents();
    QWidget* port = view.viewport();
    auto send = [port](QEvent::Type type, const QPoint& point, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, port->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };

    const QPoint start = view.RowBand(0).center();
    const QPoint target = view.RowBand(3).center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The press alone starts nothing; the pointer has to travel beyond the system's drag distance,
    // and twice that is clearly enough.
    send(QEvent::MouseMove, start + QPoint(0, 2 * QApplication::startDragDistance()), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view.IsDraggingRow());
    send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(view.IsRowDrawnSelected(3));  // drop highlight
    // Dropping a on d, row 3, gives the same order as the {0, 3} case of MoveRow above.
    send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view.IsDraggingRow());
    EXPECT_EQ(RowNames(view), QStringList({"b.swf", "c.swf", "a.swf", "d.swf", "e.swf"}));

    // Released outside the list: nothing moves.
    send(QEvent::MouseButtonPress, view.RowBand(0).center(), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, view.RowBand(2).center(), Qt::NoButton, Qt::LeftButton);
    // A y of -40 is above the viewport, so the release hits no position in the list, unlike a drop
    // in the blank space below the rows.
    send(QEvent::MouseButtonRelease, QPoint(5, -40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(RowNames(view), QStringList({"b.swf", "c.swf", "a.swf", "d.swf", "e.swf"}));

    // The release never reached the list: the next move without the button
    // ends the drag, and nothing moves.
    send(QEvent::MouseButtonPress, view.RowBand(0).center(), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, view.RowBand(2).center(), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(view.IsDraggingRow());
    send(QEvent::MouseMove, view.RowBand(3).center(), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(view.IsDraggingRow());
    // Ending the drag this way must also take back the drop highlight.
    EXPECT_FALSE(view.IsRowDrawnSelected(3));
    EXPECT_EQ(RowNames(view), QStringList({"b.swf", "c.swf", "a.swf", "d.swf", "e.swf"}));
}

TEST_F(PlaylistView, DoubleClickPlaysAndTheToolTipShowsTheFullPath)
{
    AddMovies(view, {"a", "b"});
    view.show();
    QApplication::processEvents();
    const QPoint point = view.RowBand(1).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, point, view.viewport()->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The double click event alone is enough; no press is sent before it.
    QApplication::sendEvent(view.viewport(), &click);
    EXPECT_EQ(mainWindow.LastPath(), "/movies/b.swf");

    EXPECT_EQ(view.ToolTipTextAt(point), "/movies/b.swf");
    // Below the last row there is no path to show, so the tool tip is empty.
    EXPECT_TRUE(view.ToolTipTextAt(QPoint(5, view.viewport()->height() - 2)).isEmpty());
}

TEST_F(PlaylistView, TheNameColumnFillsTheWidthAndTheOthersStayHidden)
{
    view.show();
    // Resized after it is shown, so the name column has to be fitted again and not just once at
    // the start.
    view.resize(420, 300);
    QApplication::processEvents();
    EXPECT_EQ(view.header()->sectionSize(0), view.viewport()->width());
    EXPECT_EQ(view.header()->sectionSize(1), 0);
    EXPECT_EQ(view.header()->sectionSize(2), 0);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Filename");
}

TEST_F(PlaylistView, ManyRowsKeepTheNameIndexExact)
{
    for (int i = 0; i < 2000; ++i)
        view.AddFile(QStringLiteral("/m/%1.swf").arg(i), 3);
    EXPECT_FALSE(view.AddFile("/other/1999.swf", 3));
    // Names sort as text and here in descending order, so 999.swf comes before 1999.swf. Sorting
    // moves nearly every row, and the duplicate check must still find the name afterwards.
    view.SetSortOrder(0, true);
    EXPECT_EQ(view.ItemText(0, 0), "999.swf");
    EXPECT_FALSE(view.AddFile("/other/999.swf", 3));
    view.SelectAll();
    // Removing 2000 rows at once must leave no name behind, or the final add would be refused.
    view.RemoveSelected();
    EXPECT_TRUE(view.AddFile("/other/999.swf", 3));
}
