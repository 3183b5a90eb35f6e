/*
 * Drives a CPlaylistDlg against files in a temporary folder and checks the bytes it saves as well
 * as the rows, selection and index it loads. A playlist is a first line with the current index,
 * then one path per line, written as UTF-8 with CR LF. Most tests put a file in place, call
 * LoadPlaylist and inspect the view, while play requests end in a recorder instead of a player. A
 * few go below the dialog and call playlist_file or text_file directly.
 */
#include "PlaylistTestSupport.h"

#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/PlaylistFile.h"
#include "ui/playlist/TextFileLines.h"
#include "tests/support/HostileFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class PlaylistFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings live in App() and outlast a single test, so they are reset before the
        // dialog is built.
        ResetPlaylistSettings();
        ASSERT_TRUE(folder.isValid());
        App().settings.currentPath = folder.path();
        window = std::make_unique<CPlaylistDlg>();
        window->SetMainWindow(&mainWindow);
    }

    void TearDown() override
    {
        // The dialog goes first, while the recorder it was given and the folder still exist.
        window.reset();
    }

    CZadideListview& view() { return *window->PlaylistView(); }

    QString PathOf(const QString& name) const { return folder.filePath(name); }

    QByteArray Bytes(const QString& name) const
    {
        QFile file(PathOf(name));
        // The marker keeps a file that was never written from comparing equal to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The file is closed when the helper returns, so a load that follows sees all the bytes. A
    // failed ASSERT leaves only this helper, not the calling test.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    PlayRequestRecorder mainWindow;
    std::unique_ptr<CPlaylistDlg> window;
};

}  // namespace

TEST_F(PlaylistFile, AnEmptyPlaylistIsTheSingleLineMinusOne)
{
    window->SavePlaylist(PathOf("empty.Km3u"));
    EXPECT_EQ(Bytes("empty.Km3u"), QByteArray("-1\r\n"));
    EXPECT_EQ(window->CurrentIndex(), -1);
}

TEST_F(PlaylistFile, SavedRowsAndTheCurrentIndexReadBack)
{
    AddMovies(view(), {"a", "b", "c"});
    // Playing row 1 makes it the current row, and that zero-based number becomes the first line of
    // the file.
    view().PlayItem(1);
    window->SavePlaylist(PathOf("three.Km3u"));
    EXPECT_EQ(Bytes("three.Km3u"),
              QByteArray("1\r\n/movies/a.swf\r\n/movies/b.swf\r\n/movies/c.swf\r\n"));
    EXPECT_EQ(window->CurrentIndex(), 1);

    // The rows and the request recorded by PlayItem are cleared, so whatever is found below comes
    // from the load. With playlistAutoPlay at 0 the load selects and focuses row 1 but must not
    // ask for playback.
    view().DeleteAllRows();
    mainWindow.requests.clear();
    window->LoadPlaylist(PathOf("three.Km3u"));
    EXPECT_EQ(RowNames(view()), QStringList({"a.swf", "b.swf", "c.swf"}));
    EXPECT_EQ(view().SelectedRows(), QList<int>({1}));
    EXPECT_EQ(view().FocusedRow(), 1);
    EXPECT_TRUE(mainWindow.requests.empty());
}

TEST_F(PlaylistFile, PreviewRowsAreLeftOutButStillCounted)
{
    view().AddFile("/movies/a.swf", 3);
    // Two of the four rows stay out of the file: the preview copy, and the name with a line feed,
    // which would read back as two lines. The index counts rows in the view, not lines written:
    // c.swf is row 2 and is saved as 2, although it is only the second path in the file.
    view().AddFile("/tmp/~PreView~clip.swf", 3);
    view().AddFile("/movies/c.swf", 3);
    view().AddFile("/movies/odd\nname.swf", 3);
    view().PlayItem(2);
    window->SavePlaylist(PathOf("p.Km3u"));
    EXPECT_EQ(Bytes("p.Km3u"), QByteArray("2\r\n/movies/a.swf\r\n/movies/c.swf\r\n"));
}

TEST_F(PlaylistFile, PathsAreWrittenAsUtf8)
{
    view().AddFile(QStringLiteral("/影片/动画.swf"), 3);
    window->SavePlaylist(PathOf("u.Km3u"));
    EXPECT_EQ(Bytes("u.Km3u"), QByteArray("-1\r\n") + QStringLiteral("/影片/动画.swf").toUtf8() + "\r\n");
}

TEST_F(PlaylistFile, ReadingAcceptsEitherLineEndAndOlderGb18030Files)
{
    // Bare line feeds are accepted, and the last path counts even without a line end.
    Write("lf.Km3u", "0\n/m/a.swf\n/m/b.mp3\n/m/c.jpg");
    window->LoadPlaylist(PathOf("lf.Km3u"));
    EXPECT_EQ(RowNames(view()), QStringList({"a.swf", "b.mp3", "c.jpg"}));

    view().DeleteAllRows();
    QStringEncoder toGb18030("GB18030");
    const QByteArray gb = toGb18030.encode(QStringLiteral("/影片/动画.swf"));
    // If both encodings gave the same bytes, the GB18030 case would prove nothing.
    ASSERT_NE(gb, QStringLiteral("/影片/动画.swf").toUtf8());
    Write("gb.Km3u", "0\r\n" + gb + "\r\n");
    window->LoadPlaylist(PathOf("gb.Km3u"));
    ASSERT_EQ(view().RowCount(), 1);
    EXPECT_EQ(view().ItemPath(0), QStringLiteral("/影片/动画.swf"));
    EXPECT_EQ(view().ItemText(0, 0), QStringLiteral("动画.swf"));
}

TEST_F(PlaylistFile, TheFirstLineIsReadTheWayAtoiReadsIt)
{
    struct Case {
        QByteArray firstLine;
        int expected;
    };
    // Leading blanks and a plus sign are skipped and reading stops at the first non-digit, so "
    // +1xyz" gives 1; text without a number gives 0. The special value is -1, which a save writes
    // when there is no current row: it loads as 0, while -7 is kept as it is.
    const Case cases[] = {
        {"2", 2}, {"  +1xyz", 1}, {"-1", 0}, {"", 0}, {"abc", 0}, {"/m/a.swf", 0}, {"-7", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine.toStdString());
        Write("i.Km3u", c.firstLine + "\r\n/m/a.swf\r\n/m/b.swf\r\n/m/c.swf\r\n");
        view().DeleteAllRows();
        window->LoadPlaylist(PathOf("i.Km3u"));
        EXPECT_EQ(window->CurrentIndex(), c.expected);
        EXPECT_EQ(view().RowCount(), 3);
    }
}

TEST_F(PlaylistFile, APathOnTheFirstLineIsNotAdded)
{
    // The first line is consumed as the index whatever it holds. "/m/a.swf" reads as 0, so b.swf
    // becomes row 0 and is the one selected.
    Write("f.Km3u", "/m/a.swf\r\n/m/b.swf\r\n");
    window->LoadPlaylist(PathOf("f.Km3u"));
    EXPECT_EQ(RowNames(view()), QStringList({"b.swf"}));
    EXPECT_EQ(view().SelectedRows(), QList<int>({0}));
}

TEST_F(PlaylistFile, OnlyImagesSoundsVideosAndFlashMoviesAreLoaded)
{
    // Unknown extensions, a name without one and the blank line are skipped. The second ok.avi is
    // refused because its display name is already in the list.
    Write("k.Km3u", "0\r\n/m/read.doc\r\n/m/setup.exe\r\n/m/data.xyz\r\n/m/noext\r\n\r\n/m/ok.avi\r\n/m/ok.avi\r\n");
    window->LoadPlaylist(PathOf("k.Km3u"));
    EXPECT_EQ(RowNames(view()), QStringList({"ok.avi"}));
    EXPECT_EQ(view().ItemKind(0), 2);
}

TEST_F(PlaylistFile, AnUnreadableFileKeepsTheListAndTheIndex)
{
    AddMovies(view(), {"a", "b", "c"});
    // A file with only an index line adds no rows but still sets the index, here to 2 for the
    // three rows already present.
    Write("two.Km3u", "2\r\n");
    window->LoadPlaylist(PathOf("two.Km3u"));
    ASSERT_EQ(window->CurrentIndex(), 2);
    // With the selection gone, finding row 2 selected again shows that the failed load still
    // applies the index it kept.
    view().ClearSelection();

    window->LoadPlaylist(PathOf("missing.Km3u"));
    EXPECT_EQ(view().RowCount(), 3);
    EXPECT_EQ(window->CurrentIndex(), 2);
    EXPECT_EQ(view().SelectedRows(), QList<int>({2}));

    // With "Play when loaded" and an empty list, the stop request still goes out.
    view().DeleteAllRows();
    App().settings.playlistAutoPlay = 1;
    window->LoadPlaylist(PathOf("missing.Km3u"));
    ASSERT_FALSE(mainWindow.requests.empty());
    EXPECT_EQ(mainWindow.LastKind(), 9);
}

TEST_F(PlaylistFile, AnIndexPastTheEndSelectsNothingOrRequestsNoItem)
{
    Write("far.Km3u", "9\r\n/m/a.swf\r\n");
    // Index 9 with a single row: without auto play nothing is selected; with it, exactly one
    // request of kind 7 and no path goes out.
    window->LoadPlaylist(PathOf("far.Km3u"));
    EXPECT_TRUE(view().SelectedRows().isEmpty());

    view().DeleteAllRows();
    App().settings.playlistAutoPlay = 1;
    window->LoadPlaylist(PathOf("far.Km3u"));
    ASSERT_EQ(mainWindow.requests.size(), 1u);
    EXPECT_EQ(mainWindow.LastKind(), 7);
    EXPECT_TRUE(mainWindow.LastPath().isEmpty());
}

TEST_F(PlaylistFile, AFileThatCannotBeWrittenChangesNothing)
{
    AddMovies(view(), {"a", "b"});
    view().PlayItem(1);
    // The index is taken over only when the file can be written, so it stays 0 although row 1 is
    // current. The same call with a usable path then moves it to 1.
    window->SavePlaylist(PathOf("no/such/folder/x.Km3u"));
    EXPECT_FALSE(QFile::exists(PathOf("no/such/folder/x.Km3u")));
    EXPECT_EQ(window->CurrentIndex(), 0);  // untouched: still the value from construction
    window->SavePlaylist(PathOf("x.Km3u"));
    EXPECT_EQ(Bytes("x.Km3u"), QByteArray("1\r\n/movies/a.swf\r\n/movies/b.swf\r\n"));
    EXPECT_EQ(window->CurrentIndex(), 1);
}

TEST(PlaylistFileFormat, ParseAndFormatHoldAgainstEachOther)
{
    // Blanks inside, before and after a path must survive the round trip, so neither direction may
    // trim.
    const QStringList paths = {"/a b/c.swf", " lead.swf", "trail.swf ", QStringLiteral("/ü/ß.jpg")};
    const playlist_file::Contents contents = playlist_file::Parse(playlist_file::Format(3, paths));
    EXPECT_TRUE(contents.hasIndexLine);
    EXPECT_EQ(contents.currentIndex, 3);
    EXPECT_EQ(contents.paths, paths);
    EXPECT_FALSE(playlist_file::Parse(QByteArray()).hasIndexLine);
    // A UTF-8 byte order mark before the number is skipped. The literal is split because "\xBF5"
    // would be read as one longer hex escape.
    EXPECT_EQ(playlist_file::Parse("\xEF\xBB\xBF" "5\r\n").currentIndex, 5);
}

TEST_F(PlaylistFile, AFileTooLargeToBeAPlaylistIsNotRead)
{
    AddMovies(view(), {"kept"});
    Write("huge.Km3u", "0\r\n/m/a.swf\r\n");
    {
        // Sparse: the size costs no disk and no time.
        QFile file(PathOf("huge.Km3u"));
        // The file begins with a valid playlist, so one byte over the limit is the only reason to
        // refuse it.
        ASSERT_TRUE(file.resize(text_file::kMaxBytes + 1));
    }
    window->LoadPlaylist(PathOf("huge.Km3u"));
    EXPECT_EQ(RowNames(view()), QStringList({"kept.swf"}));
}

TEST_F(PlaylistFile, TheReaderTellsMissingUnreadableOversizedAndBinaryFilesApart)
{
    using text_file::ReadStatus;
    const QByteArray text = "0\r\n/m/a.swf\r\n";
    ASSERT_TRUE(hostile_files::Write(PathOf("good.Km3u"), text));
    ASSERT_TRUE(hostile_files::WriteUnreadable(PathOf("locked.Km3u"), text));
    ASSERT_TRUE(hostile_files::WriteOversized(PathOf("huge.Km3u"), text, text_file::kMaxBytes + 1));
    ASSERT_TRUE(hostile_files::Write(PathOf("picture.Km3u"), hostile_files::BinaryGarbage()));
    ASSERT_TRUE(hostile_files::MakeFolderInPlaceOfFile(PathOf("folder.Km3u")));
    // Opening a pipe for reading normally blocks until a writer appears, so the reader has to
    // report this one as unreadable without waiting on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("pipe.Km3u")).constData(), 0600), 0);
    // The locked case means something only where file permissions bind the process; root, for one,
    // could read the file anyway.
    hostile_files::PermissionsApply permissions;
    ASSERT_TRUE(permissions.Holds());

    struct Case {
        const char* name;
        ReadStatus status;
    };
    for (const Case& c : {Case{"good.Km3u", ReadStatus::Read}, Case{"absent.Km3u", ReadStatus::Missing},
                          Case{"locked.Km3u", ReadStatus::Unreadable}, Case{"huge.Km3u", ReadStatus::TooLarge},
                          Case{"picture.Km3u", ReadStatus::NotText}, Case{"folder.Km3u", ReadStatus::Unreadable},
                          Case{"pipe.Km3u", ReadStatus::Unreadable}}) {
        SCOPED_TRACE(c.name);
        const text_file::ReadResult result = text_file::Read(PathOf(c.name));
        EXPECT_EQ(result.status, c.status);
        // Bytes and reason exclude each other: a successful read has bytes and no reason, each
        // failure a reason and no bytes, so partial content never gets out.
        EXPECT_EQ(result.bytes, c.status == ReadStatus::Read ? text : QByteArray());
        EXPECT_EQ(result.reason.isEmpty(), c.status == ReadStatus::Read);
    }
    EXPECT_EQ(text_file::Read(PathOf("locked.Km3u")).reason, "Permission denied");
}

TEST_F(PlaylistFile, ReadingReservesWhatTheFileHolds)
{
    const QByteArray text = "0\r\n/m/a.swf\r\n";
    ASSERT_TRUE(hostile_files::Write(PathOf("small.Km3u"), text));
    const text_file::ReadResult result = text_file::Read(PathOf("small.Km3u"));
    ASSERT_EQ(result.bytes, text);
    // The file holds 13 bytes. Up to 4096 leaves slack for rounding but rules out reserving a
    // large fixed buffer for a small file.
    EXPECT_LE(result.bytes.capacity(), 4096);
}
