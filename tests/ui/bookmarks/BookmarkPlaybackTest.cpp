// The bookmark list together with the real media player and a real movie.
#include "ui/bookmarks/CBookmarkListview.h"

#include "app/CPlayerApp.h"
#include "engine/BookmarkFilePath.h"
#include <QMenu>  // needed before CMediaPlayer.h, which holds a QPointer<QMenu>
#include "engine/CMediaPlayer.h"
#include "engine/CShockwaveflash1.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Ties the list, the Flash control and the player together as the application does and keeps the
// bookmark files in a temporary folder. Opening a movie fills the list from its file; closing
// saves the list and empties it.
class BookmarkPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("TempDirctory")));
        // The settings belong to the application object and outlive this test, so the old path is
        // kept and put back in TearDown.
        m_savedTempPath = App().settings.tempPath;
        App().settings.tempPath = m_dir.filePath(QStringLiteral("TempDirctory"));

        // One frame a second: the movie stays where a test puts it.
        SwfWriter movie(200, 100, 1.0);
        // Sixty frames at one a second run for a minute, far longer than a test needs, so the end
        // of the movie does not interfere.
        movie.emptyFrames(60);
        m_moviePath = m_dir.filePath(QStringLiteral("intro.swf"));
        ASSERT_TRUE(movie.save(m_moviePath));

        m_view.resize(320, 240);
        m_player.SetBookmarkList(&m_list);
        m_flash->SetBookmarkList(&m_list);
        // The list was built without an engine and finds the player through this pointer, so it
        // must be set before a test uses the list.
        App().m_mediaPlayer = &m_player;
    }

    void TearDown() override
    {
        // Closing writes or removes the bookmark file, so it has to come before the old temp path
        // returns; otherwise the file would land in the real folder. The application's pointer is
        // cleared before m_player is destroyed.
        m_player.Close();
        App().m_mediaPlayer = nullptr;
        App().settings.tempPath = m_savedTempPath;
    }

    QString BookmarkFile() const
    {
        return BookmarkFilePathFor(App().settings.tempPath, m_moviePath);
    }

    QTemporaryDir m_dir;
    QString m_savedTempPath;
    QString m_moviePath;
    QWidget m_view;
    // Member order matters here: the control needs m_view, and the player needs both. Destruction
    // runs in reverse, so the list and the player are gone before the view.
    CShockwaveflash1* m_flash = new CShockwaveflash1(&m_view);
    CMediaPlayer m_player{&m_view, m_flash};
    CBookmarkListview m_list;  // asks the application's media player
};

TEST_F(BookmarkPlaybackTest, JumpsGoToTheFrameWhilePlayingAndAreRefusedWhilePaused)
{
    ASSERT_TRUE(m_player.Open(m_moviePath));
    ASSERT_EQ(m_player.State(), PS_PLAYING);
    m_list.AddBookmark(12, QStringLiteral("twelve"));
    m_list.AddBookmark(40, QStringLiteral("forty"));

    m_list.GoToBookmark(0);
    EXPECT_EQ(m_player.CurrentFlashFrame(), 12);

    m_player.TogglePause();
    ASSERT_EQ(m_player.State(), PS_PAUSED);
    // A refusal is not visible while paused, so the movie is resumed first. From frame 12 at one
    // frame a second, 40 is 28 seconds away; a frame below 40 therefore means that no jump took
    // place.
    m_list.GoToBookmark(1);
    m_player.TogglePause();
    EXPECT_EQ(m_player.State(), PS_PLAYING);
    EXPECT_LT(m_player.CurrentFlashFrame(), 40);
}

TEST_F(BookmarkPlaybackTest, AddTakesTheFrameShownPlayingOrPausedAndTheFileKeepsIt)
{
    ASSERT_TRUE(m_player.Open(m_moviePath));
    ASSERT_TRUE(m_player.GoToFlashFrame(25));
    ScriptedShell shell;
    // One script for each of the two adds. They confirm without typing, so the proposed names
    // "标签-0" and "标签-1" become the titles.
    for (int i = 0; i < 2; ++i)
        shell.dialogScripts.push_back([](QDialog& dialog) {
            dialog.accept();
            return dialog.result();
        });
    m_list.AddBookmarkInteractive();
    // The jump has to come before the pause, because a paused player refuses it.
    ASSERT_TRUE(m_player.GoToFlashFrame(33));
    m_player.TogglePause();
    ASSERT_EQ(m_player.State(), PS_PAUSED);
    m_list.AddBookmarkInteractive();
    ASSERT_EQ(m_list.BookmarkCount(), 2);
    EXPECT_EQ(m_list.BookmarkFrame(0), 25);
    EXPECT_EQ(m_list.BookmarkFrame(1), 33);
    EXPECT_EQ(m_list.BookmarkTitle(1), QStringLiteral("标签-1"));

    // The paused mark is what the movie's bookmark file holds once it closes.
    m_player.Close();
    QFile file(BookmarkFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file starts with a line for the count, followed by four lines per bookmark, so two
    // bookmarks need 1 + 2 * 4 = 9. The second begins at index 5 with its title, and its frame
    // stands at 6 and again at 8. trimmed() drops the carriage return left by splitting at '\n'.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0].trimmed(), "2");
    EXPECT_EQ(lines[5].trimmed(), QStringLiteral("标签-1").toUtf8());
    EXPECT_EQ(lines[6].trimmed(), "33");
    EXPECT_EQ(lines[8].trimmed(), "33");
}

TEST_F(BookmarkPlaybackTest, BookmarksOfAMovieComeBackWhenItIsOpenedAgain)
{
    ASSERT_TRUE(m_player.Open(m_moviePath));
    EXPECT_EQ(m_list.BookmarkCount(), 0);
    m_list.AddBookmark(7, QStringLiteral("片头"));
    m_list.AddBookmark(31, QStringLiteral("middle"));

    m_player.Close();
    // Closing empties the list, so the two bookmarks found after reopening can only have come from
    // the file.
    EXPECT_EQ(m_list.BookmarkCount(), 0);
    ASSERT_TRUE(QFile::exists(BookmarkFile()));

    ASSERT_TRUE(m_player.Open(m_moviePath));
    ASSERT_EQ(m_list.BookmarkCount(), 2);
    EXPECT_EQ(m_list.BookmarkTitle(0), QStringLiteral("片头"));
    EXPECT_EQ(m_list.BookmarkFrame(1), 31);
    // The last restored row has id 1, so numbering goes on as if the list had never been closed.
    EXPECT_EQ(m_list.NextBookmarkId(), 2);

    // Every bookmark deleted: the file goes when the movie closes.
    m_list.RemoveAllBookmarks();
    m_player.Close();
    EXPECT_FALSE(QFile::exists(BookmarkFile()));
}

QString SaveMovie(const QString& path)
{
    // EXPECT is used instead of ASSERT because an ASSERT returns without a value, which a function
    // returning a string cannot do.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    SwfWriter movie(200, 100, 1.0);
    movie.emptyFrames(60);
    EXPECT_TRUE(movie.save(path));
    return path;
}

TEST_F(BookmarkPlaybackTest, CollidingAndVeryLongPathsEachKeepTheirOwnBookmarks)
{
    // Each folder name stays within the usual 255 bytes for one name, but the whole path exceeds
    // 300, so it cannot be turned into a single file name as it is.
    const QString deep = m_dir.path() + "/" + QString(130, u'd') + "/" + QString(130, u'e');
    // With '/' and '.' both replaced by '~', the first two paths end in the same "coll~a~b~swf".
    // The other two differ only near their end, so merely cutting a long name short would make
    // them collide.
    const QStringList movies = {
        SaveMovie(m_dir.filePath("coll/a/b.swf")),
        SaveMovie(m_dir.filePath("coll/a.b.swf")),
        SaveMovie(deep + "/a movie with a long name.swf"),
        SaveMovie(deep + "/a movie with a long name, part 2.swf"),
    };
    ASSERT_GT(movies[2].size(), 300);
    ScriptedShell shell;
    for (int i = 0; i < movies.size(); ++i) {
        ASSERT_TRUE(m_player.Open(movies[i]));
        EXPECT_EQ(m_list.BookmarkCount(), 0) << movies[i].toStdString();
        m_list.AddBookmark(i + 1, QStringLiteral("mark %1").arg(i));
        m_player.Close();
    }
    EXPECT_TRUE(shell.messages.empty());
    // One file per movie: fewer would mean that two movies share one.
    EXPECT_EQ(QDir(App().settings.tempPath).entryList(QDir::Files).size(), movies.size());
    // Reading back waits until the four movies have been saved, so a file overwritten by a later
    // movie would show up here.
    for (int i = 0; i < movies.size(); ++i) {
        ASSERT_TRUE(m_player.Open(movies[i]));
        ASSERT_EQ(m_list.BookmarkCount(), 1) << movies[i].toStdString();
        EXPECT_EQ(m_list.BookmarkTitle(0), QStringLiteral("mark %1").arg(i));
        EXPECT_EQ(m_list.BookmarkFrame(0), i + 1);
        m_player.Close();
    }
}

TEST_F(BookmarkPlaybackTest, BookmarksAnEarlierVersionKeptUnderThePlainNameMoveToTheMoviesOwnFile)
{
    const QString movie = SaveMovie(m_dir.filePath("my.movies/intro.swf"));
    QString plainName = movie;
    // The plain name is the full path with '/' and '.' turned into '~': "/t/my.movies/intro.swf"
    // gives "~t~my~movies~intro~swf".
    plainName.replace(u'/', u'~').replace(u'.', u'~');
    const QString plainFile = App().settings.tempPath + "/" + plainName + ".bk";
    QFile old(plainFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("1\r\nkept\r\n12\r\n0\r\n12\r\n");
    old.close();
    // If both names were equal there would be nothing to move, and the checks below would prove
    // nothing.
    ASSERT_NE(BookmarkFilePathFor(App().settings.tempPath, movie), plainFile);

    ASSERT_TRUE(m_player.Open(movie));
    ASSERT_EQ(m_list.BookmarkCount(), 1);
    EXPECT_EQ(m_list.BookmarkTitle(0), QStringLiteral("kept"));
    m_player.Close();
    EXPECT_FALSE(QFile::exists(plainFile));
    EXPECT_TRUE(QFile::exists(BookmarkFilePathFor(App().settings.tempPath, movie)));

    // Deleted bookmarks stay deleted.
    ASSERT_TRUE(m_player.Open(movie));
    ASSERT_EQ(m_list.BookmarkCount(), 1);
    // The plain file is gone by now, so emptying the list must leave no source from which the next
    // opening could bring "kept" back.
    m_list.RemoveAllBookmarks();
    m_player.Close();
    ASSERT_TRUE(m_player.Open(movie));
    EXPECT_EQ(m_list.BookmarkCount(), 0);
}

TEST_F(BookmarkPlaybackTest, ABookmarkFileThatCannotBeReadOutlivesItsMovie)
{
    const QByteArray stored = "1\r\nmine\r\n5\r\n0\r\n5\r\n";
    // The content is well formed, so the missing read permission is the sole obstacle.
    ASSERT_TRUE(hostile_files::WriteUnreadable(BookmarkFile(), stored));
    ScriptedShell shell;
    {
        hostile_files::PermissionsApply permissions;
        // Checked first because the test means nothing where the file can be read in spite of its
        // permissions.
        ASSERT_TRUE(permissions.Holds());
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(m_player.Open(m_moviePath));
            EXPECT_EQ(m_list.BookmarkCount(), 0);
            EXPECT_EQ(m_player.State(), PS_PLAYING);  // the movie plays on
            // Closing with an empty list normally removes the bookmark file. Here the list is
            // empty because reading failed, so the file must stay.
            m_player.Close();
        }
    }
    // Two openings fail, but the user is told once.
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(shell.messages[0].text.startsWith(QStringLiteral("Cannot read the bookmark file \"%1\": Permission denied")
                                                      .arg(BookmarkFile())))
        << shell.messages[0].text.toStdString();
    // Reading is allowed again so that the bytes can be compared with what was stored.
    ASSERT_TRUE(QFile::setPermissions(BookmarkFile(), QFile::ReadOwner | QFile::WriteOwner));
    QFile kept(BookmarkFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), stored);
}

}  // namespace
