/*
 * Starts the real player as a separate process and checks how it treats its arguments. Most tests
 * write movies into a temporary home, start the player there, wait for its socket, then end it and
 * compare the playlist it saved on the way out. That order matters: the socket shows that the
 * player is up, and the saved list is read only after the process has ended. The help and version
 * test skips all this and looks just at the exit code and the output.
 */
#include "tests/app_process/PlayerLaunch.h"
#include "tests/support/SwfWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The player started from a terminal with arguments, in a home folder of its own.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(MakeRuntimeFolder(m_home.path()));
        QDir(m_home.path()).mkpath("movies/folder");
        ASSERT_TRUE(WriteStoreWithoutUpgradeCheck(m_home.path()));
    }

    // A movie of a minute, so it still plays when the test looks.
    QString Movie(const QString& relativePath) const
    {
        const QString path = m_home.path() + "/movies/" + relativePath;
        SwfWriter writer(200, 100, 12.0);
        // 720 frames at 12 frames a second make 60 seconds.
        writer.setBackground(10, 120, 200).emptyFrames(720);
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
        // path; a failed save is recorded and the path still comes back.
        EXPECT_TRUE(writer.save(path));
        return path;
    }

    // The caller owns the process. Destroying a QProcess kills a program that is still running, so
    // a test that stops early leaves no player behind.
    std::unique_ptr<QProcess> Start(const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = PlayerEnvironment(m_home.path());
        // Without this address the player is not pointed at the session bus of the desktop the
        // tests run in.
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        LaunchPlayer(*process, env, arguments, m_home.path() + "/movies");
        return process;
    }

    // Running: the window is built and a second start would be answered.
    bool WaitUntilRunning() const
    {
        return WaitFor([&] { return QFile::exists(m_home.path() + "/runtime/Korvane Is Running.socket"); });
    }

    // Ends the player as logging out does and returns the playlist it saved:
    // the current row's index, then the rows' paths.
    QStringList EndAndReadPlaylist(QProcess& player) const
    {
        ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
        EXPECT_TRUE(player.waitForFinished(15000));
        EXPECT_EQ(player.exitCode(), 0);
        QFile saved(m_home.path() + "/Documents/Korvane default playlist.Km3u");
        // A missing file gives an empty list, which fails the comparison in the tests because they
        // expect at least the row index.
        if (!saved.open(QIODevice::ReadOnly))
            return {};
        // The text after the last line break is an empty piece and is skipped: "1", a and b, each
        // ended by a line break, give three entries.
        return QString::fromUtf8(saved.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    QTemporaryDir m_home;
};

TEST_F(CommandLineTest, FilesFoldersAndPlaylistsAreAddedAndTheFirstPlays)
{
    const QString a = Movie("a.swf");
    const QString b = Movie("b.swf");
    const QString x = Movie("folder/x.swf");
    const QString y = Movie("folder/y.swf");
    // A real movie under a text file's name: its content would play, so it is the name that must
    // keep it out of the playlist.
    QFile::copy(a, m_home.path() + "/movies/folder/notes.txt");
    const QString listed = Movie("listed.swf");
    QFile playlist(m_home.path() + "/movies/list.Km3u");
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    playlist.write("0\r\n" + listed.toUtf8() + "\r\n");
    // Closing writes the buffered rows to disk before the player reads them.
    playlist.close();

    struct Case {
        QStringList arguments;
        QStringList rows;
    };
    const Case cases[] = {
        {{"b.swf", a}, {b, a}},                          // relative to the folder it starts in
        {{m_home.path() + "/movies/folder/"}, {x, y}},   // a folder: its movies, not its other files
        {{"list.Km3u", "a.swf"}, {listed, a}},           // a playlist: its rows
        {{"file://" + a}, {a}},                          // a file manager's URL
    };
    for (const Case& c : cases) {
        // The cases share one home, so the list saved by the case before must go, or it could be
        // taken for this one's result.
        QFile::remove(m_home.path() + "/Documents/Korvane default playlist.Km3u");
        auto player = Start(c.arguments);
        ASSERT_TRUE(WaitUntilRunning()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(EndAndReadPlaylist(*player), QStringList{"0"} + c.rows) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(CommandLineTest, AMissingFileIsSaidOnStandardErrorAndTheOthersStillPlay)
{
    const QString a = Movie("a.swf");
    auto player = Start({"gone.swf", "a.swf"});
    ASSERT_TRUE(WaitUntilRunning());
    // The player has ended before its errors are read, so the whole of its standard error is
    // there.
    const QStringList playlist = EndAndReadPlaylist(*player);
    EXPECT_EQ(playlist, (QStringList{"0", a}));
    const QString errors = QString::fromUtf8(player->readAllStandardError());
    EXPECT_TRUE(errors.contains("korvane: cannot open 'gone.swf': no such file or folder")) << errors.toStdString();
}

TEST_F(CommandLineTest, ASecondStartHandsItsFilesToTheRunningPlayerWithoutABox)
{
    const QString a = Movie("a.swf");
    const QString b = Movie("b.swf");
    auto first = Start({"a.swf"});
    ASSERT_TRUE(WaitUntilRunning());

    // Both starts use the same home and therefore the same runtime folder, which is how the second
    // one meets the first. It must exit by itself with code 0 while the first keeps running.
    auto second = Start({"b.swf"});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(second->readAllStandardError().contains("已经在运行"));
    EXPECT_EQ(first->state(), QProcess::Running);

    // The handed-over movie was added after the first and is the one playing.
    EXPECT_EQ(EndAndReadPlaylist(*first), (QStringList{"1", a, b}));
}

TEST_F(CommandLineTest, HelpVersionAndUnknownOptionsNeedNoDisplay)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: korvane [OPTION] [FILE|FOLDER|PLAYLIST.Km3u ...]", ""},
        {{"-h"}, 0, "--version", ""},
        {{"--version"}, 0, "Korvane 3.3", ""},
        {{"--frobnicate", "a.swf"}, 2, "", "korvane: unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display and no platform plugin named, a Qt program cannot open a window on a
        // Linux desktop, so these options have to be answered before the player needs one.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("KORVANE_BINARY_DIR") + "/bin/korvane", c.arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().contains(c.out)) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains(c.err)) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
