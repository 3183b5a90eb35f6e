/*
 * Opens generated Flash movies and other files through CMediaPlayer and checks its effect on the
 * objects around it. A test writes a file into a temporary folder, opens it, lets time pass by
 * ticking and reads the outcome from the player, the Flash control and the recording doubles for
 * window, bookmarks and playlist. A movie that plays to its end closes itself, sets switchingMedia
 * to 1 and asks the playlist for the next item with a message; a plain Close does neither of the
 * last two.
 */
#include "EngineDoubles.h"

#include "core/PlayerSettings.h"
#include "engine/BookmarkFilePath.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "engine/CShockwaveflash1.h"
#include "engine/MediaPlayerSlot.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A view with its Flash control, the player on them and doubles around it.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Bookmark paths are built from this folder, and the tests compute their expected paths
        // from the same one.
        settings.tempPath = dir.path();
        // Fixed before anything is opened, because the geometry and the preferred size are
        // compared with it.
        view.resize(640, 480);
        flash = new CShockwaveflash1(settings, playerSlot, &view);
        player = std::make_unique<CMediaPlayer>(&view, flash, settings, switchingMedia);
        player->SetMainWindow(&window);
        player->SetBookmarkList(&bookmarks);
        player->SetNavigateTarget(&playlist);
    }

    void TearDown() override
    {
        // Runs while all the members still exist, so closing can reach the window, the bookmarks
        // and the playlist. Tests that end with nothing open skip it.
        if (player->HasMedia())
            player->Close();
    }

    // Writes a movie of empty frames and returns its path. It plays for frames / rate seconds, so
    // 24 frames at 120 fps last 0.2 s. With 0 frames the file is still written, which the refusal
    // test needs. A failed save is reported with EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    QString Movie(const QString& name, int frames, double rate)
    {
        SwfWriter writer(550, 400, rate);
        writer.setBackground(10, 20, 30);
        writer.emptyFrames(frames);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writer.save(path));
        return path;
    }

    // Ticks as the main window's timer does, until the movie ended or `timeoutMs` passed.
    bool TickUntilEnded(int timeoutMs)
    {
        // HasMedia is asked again after the tick, because the tick itself can close the movie. The
        // result is false when the time runs out first.
        return WaitUntil([this] {
            if (player->HasMedia())
                player->Tick();
            return !player->HasMedia();
        }, timeoutMs);
    }

    QTemporaryDir dir;
    PlayerSettings settings;
    // Handed to the player, which changes it when a movie ends. It has to outlive the player, as
    // do the members below it that the player is given.
    int switchingMedia = 0;
    MediaPlayerSlot playerSlot;
    MessageRecorder view;
    CShockwaveflash1* flash = nullptr;
    RecordingWindow window;
    FakeBookmarks bookmarks;
    MessageRecorder playlist;
    // Declared last so that it is destroyed first, before the objects it was given.
    std::unique_ptr<CMediaPlayer> player;
};

TEST_F(MediaPlayerTest, StartsClosedWithTheControlHidden)
{
    EXPECT_FALSE(player->HasMedia());
    EXPECT_EQ(player->State(), PS_IDLE);
    EXPECT_EQ(player->GetKind(), MEDIA_CLOSED);
    EXPECT_FALSE(flash->isVisibleTo(&view));
    EXPECT_EQ(player->CurrentFlashFrame(), 0);
    EXPECT_FALSE(player->GoToFlashFrame(3));
    // FastForward answers 1 when it cannot step and 0 when it did. With nothing open both
    // directions refuse.
    EXPECT_EQ(player->FastForward(), 1);
    EXPECT_EQ(player->Rewind(), 1);
}

TEST_F(MediaPlayerTest, OpeningAMovieStartsItAndReportsItsFrames)
{
    // At 12 fps these frames last about 28 seconds, so the movie cannot end while it is being
    // checked.
    const QString path = Movie(QStringLiteral("intro.swf"), 340, 12.0);
    ASSERT_TRUE(player->Open(path));

    EXPECT_EQ(player->GetKind(), MEDIA_FLASH);
    EXPECT_EQ(player->State(), PS_PLAYING);
    EXPECT_EQ(player->TotalLength(), 340);
    EXPECT_EQ(window.opened, std::vector<int>{340});
    ASSERT_FALSE(window.positions.empty());  // the first tick at load
    EXPECT_EQ(window.positions.front(), 0);
    EXPECT_TRUE(flash->isVisibleTo(&view));
    EXPECT_EQ(flash->geometry(), view.rect());
    EXPECT_EQ(window.preferred, QSize(640, 480));
    EXPECT_EQ(view.LastCaption(), QStringLiteral("intro.swf [Flash] "));
    // value(0) gives an empty string when nothing was recorded, so a missing call shows as a
    // failed comparison and not as an access out of range.
    EXPECT_EQ(bookmarks.calls.value(0),
              QStringLiteral("load ") + BookmarkFilePathFor(dir.path(), path));
}

TEST_F(MediaPlayerTest, AMovieLoadedIntoLevelZeroSetsTheSeekRange)
{
    // child.swf: 80 frames, stopped on its first; main.swf: loadMovieNum("child.swf", 0).
    SwfWriter child(550, 400, 30.0);
    // Tag 12 is DoAction, the script that runs with the frame closed by the next showFrame. This
    // frame and the 79 empty ones make 80.
    child.tag(12, assembleActions(QStringLiteral("stop\n"))).showFrame();
    child.emptyFrames(79);
    ASSERT_TRUE(child.save(dir.filePath(QStringLiteral("child.swf"))));
    SwfWriter main(550, 400, 100.0);
    // Loading into _level0 replaces the main movie itself. The stop matters too: three frames at
    // 100 fps last 30 ms, and the movie could otherwise run out before the child has arrived.
    main.tag(12, assembleActions(QStringLiteral("getURL \"child.swf\", \"_level0\"\nstop\n"))).showFrame();
    main.emptyFrames(2);
    const QString path = dir.filePath(QStringLiteral("main.swf"));
    ASSERT_TRUE(main.save(path));
    ASSERT_TRUE(player->Open(path));
    // The child has not taken over right after Open, so the length is still that of main.swf, 1 +
    // 2 frames.
    EXPECT_EQ(player->TotalLength(), 3);

    // The new length is noticed while ticking, so the wait ticks before each look.
    ASSERT_TRUE(WaitUntil([this] {
        player->Tick();
        return player->TotalLength() == 80;
    }, 3000));
    EXPECT_EQ(window.seekRange, 80);
    // Frame 50 exists only in the child, so this seek shows that the new range is in use.
    EXPECT_TRUE(player->GoToFlashFrame(50));
    EXPECT_EQ(player->CurrentFlashFrame(), 50);
}

TEST_F(MediaPlayerTest, AMovieEndsAtItsLastFrameAndAsksForTheNextItem)
{
    // 24 frames at 120 fps: about a fifth of a second.
    const QString path = Movie(QStringLiteral("short.swf"), 24, 120.0);
    ASSERT_TRUE(player->Open(path));
    ASSERT_TRUE(TickUntilEnded(5000));

    EXPECT_EQ(switchingMedia, 1);
    EXPECT_EQ(player->State(), PS_IDLE);
    EXPECT_EQ(player->GetKind(), MEDIA_CLOSED);
    EXPECT_TRUE(player->CurrentFile().isEmpty());
    EXPECT_EQ(view.LastCaption(), QStringLiteral("Korvane"));
    EXPECT_FALSE(flash->isVisibleTo(&view));
    // Positions only move forward and stay within the movie.
    ASSERT_GE(window.positions.size(), 2u);
    for (size_t i = 1; i < window.positions.size(); ++i)
        EXPECT_LE(window.positions[i - 1], window.positions[i]);
    // Frames count from 0, so the last of the 24 is 23.
    EXPECT_LE(window.positions.back(), 23);
    // The bookmarks were saved and the list emptied.
    EXPECT_TRUE(bookmarks.calls.contains(QStringLiteral("clear")));

    // The request travels through the event loop, so it is awaited and not expected right after
    // the end.
    ASSERT_TRUE(WaitUntil([this] { return playlist.Count(WM_PLAYLIST_NAVIGATE, 2) == 1; }, 1000));
    EXPECT_EQ(playlist.messages.size(), 1u);
}

TEST_F(MediaPlayerTest, PlaysAtTheMoviesOwnFrameRate)
{
    // 20 frames at 40 fps play for about half a second.
    const QString path = Movie(QStringLiteral("rate.swf"), 20, 40.0);
    QElapsedTimer clock;
    // Started before Open, so loading time counts too and can only lengthen the result.
    clock.start();
    ASSERT_TRUE(player->Open(path));
    ASSERT_TRUE(TickUntilEnded(5000));
    // Nominal time is 20 / 40 = 0.5 s. The lower bound catches a movie that runs too fast, and the
    // wide upper bound leaves room for a busy machine.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LE(clock.elapsed(), 2500);
}

// A Qt message handler is a plain function and cannot capture the test, so the warnings are
// collected at namespace scope.
QStringList g_warnings;

// Keeps warnings only; other messages are dropped while this handler is installed.
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}

TEST_F(MediaPlayerTest, AFileThatCannotBePlayedIsRefusedOnceWithItsReason)
{
    const QString damaged = dir.filePath(QStringLiteral("broken.swf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this text is no movie at all");
    file.close();
    const QString noFrames = Movie(QStringLiteral("empty.swf"), 0, 12.0);

    // Covers a file with the wrong content, a proper movie without frames, and missing files with
    // a movie and a picture suffix. The last two are worded differently because the suffix decides
    // how a file is opened.
    const struct {
        QString path;
        QString reason;  // a part of what the player says
    } cases[] = {
        {damaged, QStringLiteral("not a SWF file")},
        {noFrames, QStringLiteral("no frames")},
        {dir.filePath(QStringLiteral("gone.swf")), QStringLiteral("cannot open")},
        {dir.filePath(QStringLiteral("gone.png")), QStringLiteral("No such file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        g_warnings.clear();
        // Installed around Open alone and taken out before the checks, so only warnings from
        // opening are counted.
        const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
        const bool opened = player->Open(c.path);
        qInstallMessageHandler(previous);

        EXPECT_FALSE(opened);
        EXPECT_FALSE(player->HasMedia());
        EXPECT_FALSE(flash->isVisibleTo(&view));
        EXPECT_THAT(player->OpenFailure().toStdString(), ::testing::HasSubstr(c.reason.toStdString()));
        // One refusal must give one warning, not one for each layer it passes through. On a
        // mismatch all the collected texts are printed.
        ASSERT_EQ(g_warnings.size(), 1) << g_warnings.join(u'\n').toStdString();
        EXPECT_TRUE(g_warnings[0].contains(c.path));
    }
    // Nothing was started, so nothing ends and asks for the next item.
    EXPECT_TRUE(window.opened.empty());
    // The condition never holds, so this just lets events run for 100 ms, in which a stray message
    // could arrive.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(playlist.Count(WM_PLAYLIST_NAVIGATE, 2), 0);

    // A movie that plays clears the reason.
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("fine.swf"), 10, 12.0)));
    EXPECT_TRUE(player->OpenFailure().isEmpty());
}

TEST_F(MediaPlayerTest, PauseRefusesSeeksAndResumes)
{
    // At 1 fps the first frame stays for a whole second, so the frame numbers below come from
    // seeking and not from playback.
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("slow.swf"), 100, 1.0)));
    player->Pause();
    EXPECT_EQ(player->State(), PS_PAUSED);
    EXPECT_FALSE(flash->IsPlaying());
    EXPECT_FALSE(player->GoToFlashFrame(40));
    // Seek reports nothing, so the refusal is read from the unchanged frame, both in the control
    // and in the player.
    player->Seek(40);
    EXPECT_EQ(flash->CurrentFrame(), 0);
    EXPECT_EQ(player->CurrentFlashFrame(), 0);
    EXPECT_EQ(player->FastForward(), 1);
    // Pausing does not refresh the caption of a movie.
    EXPECT_EQ(view.LastCaption(), QStringLiteral("slow.swf [Flash] "));

    // Pause toggles: a second call resumes, and seeking works again.
    player->Pause();
    EXPECT_EQ(player->State(), PS_PLAYING);
    EXPECT_TRUE(flash->IsPlaying());
    player->Seek(40);
    EXPECT_EQ(player->CurrentFlashFrame(), 40);
}

TEST_F(MediaPlayerTest, FastForwardAndRewindByFrames)
{
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("steps.swf"), 100, 1.0)));
    // With the default settings a step is 10 frames: 0, 10, 20 and back to 10.
    EXPECT_EQ(player->FastForward(), 0);
    EXPECT_EQ(player->CurrentFlashFrame(), 10);
    player->FastForward();
    EXPECT_EQ(player->CurrentFlashFrame(), 20);
    player->Rewind();
    EXPECT_EQ(player->CurrentFlashFrame(), 10);
    // Rewinding from 4 would give -6 and is held at the first frame.
    player->Seek(4);
    player->Rewind();
    EXPECT_EQ(player->CurrentFlashFrame(), 0);
    EXPECT_TRUE(flash->IsPlaying());
}

TEST_F(MediaPlayerTest, FastForwardByPercentage)
{
    // Type 1 steps by a share of the whole movie: 10 percent of 250 frames is 25, so 30 becomes
    // 55. Going back from 20 would give -5 and is held at 0.
    settings.forwardType = 1;
    settings.forwardPercentValue = 10;
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("percent.swf"), 250, 1.0)));
    player->Seek(30);
    player->FastForward();
    EXPECT_EQ(player->CurrentFlashFrame(), 55);
    player->Seek(20);
    player->Rewind();
    EXPECT_EQ(player->CurrentFlashFrame(), 0);
}

TEST_F(MediaPlayerTest, AMovieItsScriptStopsWaitsAndOneThatPlaysToItsEndEnds)
{
    struct Case {
        const char* name;
        // Counted from 0, like the frames the control reports.
        int stopFrame;  // -1: no script
        bool ends;
    };
    for (const Case& c : {Case{"menu.swf", 0, false}, Case{"replay.swf", 11, false}, Case{"credits.swf", -1, true}}) {
        SwfWriter writer(550, 400, 120.0);
        if (c.stopFrame >= 0) {
            // The script belongs to the frame that follows it, so stopFrame empty frames go first
            // and the rest after. The total stays 12: for replay.swf it is 11 + 1, with the stop
            // on the very last frame. That case shows that reaching the last frame is not enough
            // to end a movie its script has stopped.
            writer.emptyFrames(c.stopFrame);
            writer.tag(12, assembleActions(QStringLiteral("stop")));
            writer.emptyFrames(12 - c.stopFrame);
        } else {
            writer.emptyFrames(12);
        }
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writer.save(path));
        ASSERT_TRUE(player->Open(path));
        // Twelve frames at 120 fps last 0.1 s, so a movie still open after 500 ms is really
        // waiting.
        EXPECT_EQ(TickUntilEnded(c.ends ? 5000 : 500), c.ends) << c.name;
        if (!c.ends) {
            // A movie stopped by its own script still counts as playing for the player.
            EXPECT_EQ(player->State(), PS_PLAYING) << c.name;
            EXPECT_EQ(flash->CurrentFrame(), c.stopFrame) << c.name;
            player->Close();
        }
    }
}

TEST_F(MediaPlayerTest, FastForwardPastTheEndEndsTheMovie)
{
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("end.swf"), 100, 1.0)));
    // Ten frames on from 95 is past the last frame, 99. Played normally at 1 fps the rest would
    // take about 5 seconds, longer than the 2 allowed below, so the end must come from the step.
    player->Seek(95);
    player->FastForward();
    ASSERT_TRUE(TickUntilEnded(2000));
    ASSERT_TRUE(WaitUntil([this] { return playlist.Count(WM_PLAYLIST_NAVIGATE, 2) == 1; }, 1000));
}

TEST_F(MediaPlayerTest, AFileThatIsNotRenderedStaysCurrentAndStopped)
{
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(path);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("read me\n");
    notes.close();
    // Open succeeds for a document, but the window is only reset and never told of an opened
    // length.
    ASSERT_TRUE(player->Open(path));
    EXPECT_EQ(player->GetKind(), MEDIA_DOCUMENT);
    EXPECT_EQ(player->State(), PS_STOPPED);
    EXPECT_TRUE(player->HasMedia());
    EXPECT_EQ(window.readyResets, 1);
    EXPECT_TRUE(window.opened.empty());
    // Bookmarks are loaded for a document too, but closing it does not save them.
    EXPECT_EQ(bookmarks.calls, QStringList{QStringLiteral("load ") + player->BookmarkFilePath()});

    player->Play();  // nothing renders it, so it stays stopped
    EXPECT_EQ(player->State(), PS_STOPPED);
    player->Close();
    EXPECT_FALSE(player->HasMedia());
    EXPECT_EQ(bookmarks.calls.size(), 1);  // nothing saved for a document
    EXPECT_EQ(view.LastCaption(), QStringLiteral("Korvane"));
}

TEST_F(MediaPlayerTest, ClosingAMovieSavesItsBookmarksAndUnloadsIt)
{
    const QString path = Movie(QStringLiteral("marks.swf"), 50, 10.0);
    ASSERT_TRUE(player->Open(path));
    // Read while the movie is open, since the path belongs to the current file.
    const QString bookmarkFile = player->BookmarkFilePath();
    player->Close();
    // The order matters: clearing before saving would write an empty list.
    EXPECT_EQ(bookmarks.calls, (QStringList{QStringLiteral("load ") + bookmarkFile,
                                            QStringLiteral("save ") + bookmarkFile,
                                            QStringLiteral("clear")}));
    EXPECT_EQ(flash->GetTotalFrames(), 0);
    EXPECT_FALSE(flash->isVisibleTo(&view));
    // Closing by hand is not an end of play, so no next item is requested.
    EXPECT_EQ(switchingMedia, 0);
    EXPECT_TRUE(playlist.messages.empty());
}

TEST_F(MediaPlayerTest, OpeningAnotherFileClosesTheFirst)
{
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("one.swf"), 50, 10.0)));
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("two.swf"), 70, 10.0)));
    EXPECT_EQ(player->TotalLength(), 70);
    EXPECT_TRUE(player->CurrentFile().endsWith(QStringLiteral("two.swf")));
    // Opening the second movie saves the bookmarks of the first. The second is still open, so it
    // has not been saved yet.
    EXPECT_EQ(bookmarks.calls.filter(QStringLiteral("save ")).size(), 1);
}

TEST_F(MediaPlayerTest, AnEmptyPathOpensNothing)
{
    EXPECT_FALSE(player->Open(QString()));
    EXPECT_FALSE(player->HasMedia());
    EXPECT_EQ(player->GetKind(), MEDIA_CLOSED);
    EXPECT_TRUE(bookmarks.calls.isEmpty());
}

TEST_F(MediaPlayerTest, RateVolumeAndBalanceNeedAGraph)
{
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("rate.swf"), 50, 10.0)));
    // A Flash movie runs without a graph, so these calls answer 0 and the rate stays at 1.0.
    EXPECT_EQ(player->ChangeRate(0.25), 0);
    EXPECT_EQ(player->ChangeRate(0.0), 0);
    EXPECT_EQ(player->SetRate(2.0), 0);
    EXPECT_EQ(player->Rate(), 1.0);
    EXPECT_EQ(player->SetVolume(-500), 0);
    EXPECT_EQ(player->SetBalance(1000), 0);
    EXPECT_EQ(player->SingleStep(), 0);
}

TEST_F(MediaPlayerTest, FullScreenOfAMovieMaximisesAndRestoresTheMainWindow)
{
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("full.swf"), 50, 10.0)));
    EXPECT_EQ(player->ToggleFullScreen(), 0);
    EXPECT_TRUE(player->IsFullScreen());
    EXPECT_EQ(player->ToggleFullScreen(), 0);
    EXPECT_FALSE(player->IsFullScreen());
    // Each toggle reaches the window once, first to maximise and then to restore.
    EXPECT_EQ(window.maximizeCalls, (std::vector<bool>{true, false}));
}

TEST_F(MediaPlayerTest, LayoutWithoutAMovieLeavesTheControlEmpty)
{
    // With nothing open the control gets no area. Once a movie is open, the same call fits it to
    // the current size of the view.
    player->LayoutVideo();
    EXPECT_TRUE(flash->geometry().isEmpty());
    ASSERT_TRUE(player->Open(Movie(QStringLiteral("lay.swf"), 50, 10.0)));
    view.resize(300, 200);
    player->LayoutVideo();
    EXPECT_EQ(flash->geometry(), QRect(0, 0, 300, 200));
}

TEST_F(MediaPlayerTest, ShowMessageFormatsIntoTheMessageBox)
{
    // Has to exist before the message is shown, because it records the box in place of a real one.
    ScriptedShell shell;
    player->ShowMessage("Failed to read video attributes. hr=0x%x", 0x80004005u);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, QStringLiteral("Failed to read video attributes. hr=0x80004005"));
    EXPECT_EQ(shell.messages[0].caption, QStringLiteral("Korvane"));
}

}  // namespace
