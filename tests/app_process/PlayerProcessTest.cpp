/*
 * Starts the player as a separate process in a scratch home and judges it from outside: by its
 * exit code, its standard error and the files it leaves. A test puts any playlist or settings in
 * place first, calls start(), waits with waitUntilRunning() or for an expected message, and then
 * ends the player by a signal. SIGTERM and terminate() let it save and leave in order, while
 * kill() gives it no chance to. The settings store is read from disk anew at each look, so a check
 * sees what the player has written by then.
 */
#include "platform/registry/RegistryFile.h"
#include "tests/app_process/PlayerLaunch.h"
#include "tests/support/HostileFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Korvane\\Directory");

// Runs the real player in a home folder of its own.
class PlayerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(MakeRuntimeFolder(m_home.path()));
    }

    // The caller owns the process. If an assertion ends the test early, QProcess's destructor
    // kills the child, so no player stays behind. The modifier runs in the child between fork and
    // exec and must therefore be set before LaunchPlayer.
    std::unique_ptr<QProcess> start(bool permissionsApply = false)
    {
        auto process = std::make_unique<QProcess>();
        if (permissionsApply)
            process->setChildProcessModifier(hostile_files::GiveUpPermissionOverridesBeforeExec);
        LaunchPlayer(*process, PlayerEnvironment(m_home.path()), {}, m_home.path());
        return process;
    }

    QString storePath() const { return m_home.path() + "/.config/Korvane/user.reg"; }
    QByteArray storeBytes() const
    {
        QFile file(storePath());
        // A store not written yet reads as empty, which lets waitUntilRunning poll from before the
        // first save.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    registry::RegistryFile store() const { return registry::RegistryFile::parse(storeBytes()); }

    // Running means the settings were read and the windows built: the player
    // answers second starts only once its window exists.
    bool waitUntilRunning()
    {
        const QString activationSocket = m_home.path() + "/runtime/Korvane Is Running.socket";
        // Both signs are needed. A store from an earlier run already has TempPath, and a killed
        // player leaves its socket file, so neither alone proves that this start succeeded.
        return WaitFor([&] {
            return store().value(kKey, "TempPath").has_value() && QFile::exists(activationSocket);
        });
    }

    QTemporaryDir m_home;
};

}  // namespace

TEST_F(PlayerProcessTest, FirstRunCreatesTheFoldersAndSigtermSavesTheGeneralGroup)
{
    auto player = start();
    ASSERT_TRUE(waitUntilRunning());
    EXPECT_TRUE(QDir(m_home.path() + "/Documents/TempDirctory").exists());
    // Absent while the player runs, so its presence after SIGTERM shows that ending wrote it.
    EXPECT_FALSE(store().value(kKey, "playlist_autosave").has_value());

    ::kill(static_cast<pid_t>(player->processId()), SIGTERM);
    ASSERT_TRUE(player->waitForFinished(15000));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player->exitCode(), 0);
    EXPECT_EQ(store().value(kKey, "playlist_autosave")->toDword(), 1u);
    EXPECT_EQ(store().value(kKey, "CurrentPath")->toText(), m_home.path() + "/Documents");
}

TEST_F(PlayerProcessTest, SigtermWritesTheDefaultPlaylistAsWellAsTheGeneralGroup)
{
    const QString playlist = m_home.path() + "/Documents/Korvane default playlist.Km3u";
    auto player = start();
    ASSERT_TRUE(waitUntilRunning());
    // Written when the playlist window goes, not before.
    EXPECT_FALSE(QFile::exists(playlist));

    ::kill(static_cast<pid_t>(player->processId()), SIGTERM);
    ASSERT_TRUE(player->waitForFinished(15000));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player->exitCode(), 0);
    QFile written(playlist);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An empty playlist: only the index line.
    EXPECT_EQ(written.readAll().trimmed(), QByteArray("-1"));
    EXPECT_EQ(store().value(kKey, "playlist_autosave")->toDword(), 1u);
}

TEST_F(PlayerProcessTest, SecondStartIsRefusedAndTouchesNoSettings)
{
    auto first = start();
    ASSERT_TRUE(waitUntilRunning());
    // Taken once the first player is up, so any later difference in the store comes from the
    // second start.
    const QByteArray before = storeBytes();

    auto second = start();
    QByteArray secondErrors;
    // The message may arrive in pieces, and a piece may even split a character, so the bytes are
    // gathered and the whole is searched each time. Waiting up to 50 ms for output paces the
    // polling.
    const bool told = WaitFor([&] {
        second->waitForReadyRead(50);
        secondErrors += second->readAllStandardError();
        return secondErrors.contains("Korvane 已经在运行。");
    });
    EXPECT_TRUE(told) << secondErrors.toStdString();
    second->kill();
    second->waitForFinished();

    // Compared byte for byte, so even a rewrite with the same values in another order would show.
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->terminate();
    EXPECT_TRUE(first->waitForFinished(15000));
}

TEST_F(PlayerProcessTest, ADamagedMovieAloneWithRepeatIsReportedOnceAndThePlayerSettles)
{
    // The person's list: one damaged movie, played when loaded, repeated.
    QDir(m_home.path()).mkpath("Documents");
    const QString movie = m_home.path() + "/Documents/damaged.swf";
    QFile damaged(movie);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("CWS\x08\x40\x00\x00\x00not a zlib stream at all");
    damaged.close();
    QFile playlist(m_home.path() + "/Documents/Korvane default playlist.Km3u");
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    // The first line is the index of the current row, here 0, and the paths follow, one a line.
    // With autoplay on, that row is tried at the start.
    playlist.write("0\r\n" + movie.toUtf8() + "\r\n");
    playlist.close();
    QDir(m_home.path()).mkpath(".config/Korvane");
    QFile store(storePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\r\n"
                "\"No_check_upgrade\"=dword:00000001\r\n\"playlist_loopplay\"=dword:00000001\r\n"
                "\"playlist_autoplay\"=dword:00000001\r\n\r\n");
    store.close();

    auto player = start();
    QByteArray errors;
    // Each call adds the new output to errors and returns the total so far, not what was new, so
    // the same line is never counted twice.
    const auto linesNamingTheMovie = [&] {
        player->waitForReadyRead(50);
        errors += player->readAllStandardError();
        return errors.count("damaged.swf");
    };
    ASSERT_TRUE(WaitFor([&] { return linesNamingTheMovie() > 0; })) << errors.toStdString();
    // Given a second more, a player that retried the movie would have said so
    // hundreds of times.
    WaitFor([&] { return linesNamingTheMovie() > 1; }, 1000);
    EXPECT_EQ(linesNamingTheMovie(), 1) << errors.toStdString();
    // Still running shows that the failure neither ended nor crashed the player.
    EXPECT_EQ(player->state(), QProcess::Running);

    ::kill(static_cast<pid_t>(player->processId()), SIGTERM);
    ASSERT_TRUE(player->waitForFinished(15000));
    EXPECT_EQ(player->exitCode(), 0);
    // The row is still in the list the player saved.
    ASSERT_TRUE(playlist.open(QIODevice::ReadOnly));
    EXPECT_TRUE(playlist.readAll().contains("damaged.swf"));
}

TEST_F(PlayerProcessTest, TheLockIsFreedWhenAnInstanceDies)
{
    auto first = start();
    ASSERT_TRUE(waitUntilRunning());
    first->kill();
    first->waitForFinished();

    // SIGKILL left both the store and the socket file behind. With the store removed,
    // waitUntilRunning can succeed only after the second player has written its own TempPath.
    QFile::remove(storePath());
    auto second = start();
    EXPECT_TRUE(waitUntilRunning());
    second->terminate();
    EXPECT_TRUE(second->waitForFinished(15000));
}

TEST_F(PlayerProcessTest, APlaylistThatCannotBeSavedAtTheEndIsSaidOnStandardErrorAndKeptWhole)
{
    const QString documents = m_home.path() + "/Documents";
    const QString playlist = documents + "/Korvane default playlist.Km3u";
    // Made beforehand, because the player cannot create it once Documents is read-only.
    ASSERT_TRUE(QDir().mkpath(documents + "/TempDirctory"));
    const QByteArray old = "0\r\n/movies/a.swf\r\n/movies/b.swf\r\n";
    ASSERT_TRUE(hostile_files::Write(playlist, old));
    ASSERT_TRUE(hostile_files::MakeReadOnlyFolder(documents));

    auto player = start(true);
    // The store lies under .config, outside the read-only folder, so the settings can still be
    // written and the wait works as usual.
    ASSERT_TRUE(waitUntilRunning());
    // Told to end (a logout), nobody is there to answer a box: the player says
    // why on standard error and ends.
    ::kill(static_cast<pid_t>(player->processId()), SIGTERM);
    ASSERT_TRUE(player->waitForFinished(15000));
    // Made writable again ahead of the checks, so that a failed one does not keep the scratch
    // folder from being removed.
    hostile_files::MakeWritable(documents);
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(player->readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("The playlist could not be saved (cannot create a temporary file beside ")
                           + playlist + QStringLiteral(": Permission denied)")), 1)
        << errors.toStdString();
    QFile kept(playlist);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The save failed before touching the old list, so both rows and the index line are as they
    // were.
    EXPECT_EQ(kept.readAll(), old);
}
