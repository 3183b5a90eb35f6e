#include "FlvPackets.h"
#include "SoundMovies.h"

#include "platform/flash/FlashPlayer.h"
#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/SwfWriter.h"
#include "tests/support/WaitUntil.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SoundMovies::recordSink;

TEST(FlashPlayerSound, APlayingMovieIsHeardAndPauseSilencesIt)
{
    REQUIRE_SOUND_SERVER();
    flash::FlashPlayer player;
    player.SetLoop(true);
    player.SetMovie(soundFixture(QStringLiteral("music-video.swf")));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() > 3; }, 10000));
    EXPECT_TRUE(player.playsSound());
    const auto playing = recordSink(600);
    ASSERT_FALSE(playing.empty());
    EXPECT_GT(SoundMovies::rms(playing), 1000);

    player.StopPlay();
    WaitUntil([] { return false; }, 200);
    const auto paused = recordSink(500);
    EXPECT_LT(SoundMovies::rms(paused), 50);

    player.Play();
    WaitUntil([] { return false; }, 300);
    EXPECT_GT(SoundMovies::rms(recordSink(500)), 1000);
}

TEST(FlashPlayerSound, VolumeAndBalanceAreAppliedInOurMixing)
{
    REQUIRE_SOUND_SERVER();
    flash::FlashPlayer player;
    player.SetLoop(true);
    player.SetMovie(soundFixture(QStringLiteral("music-video.swf")));
    player.setBalance(-1.0);
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() > 6; }, 10000));
    const auto leftOnly = recordSink(500);
    EXPECT_GT(SoundMovies::rms(SoundMovies::channel(leftOnly, 0)), 1000);
    EXPECT_LT(SoundMovies::rms(SoundMovies::channel(leftOnly, 1)), 50);

    player.setVolume(0.0);
    WaitUntil([] { return false; }, 500);  // what was mixed before plays out
    EXPECT_LT(SoundMovies::rms(recordSink(500)), 50);
}

// A stream whose blocks hold twice a frame's time of sound: on the sound's
// clock the frames come at half the rate the header says.
QString slowStreamMovie(QTemporaryDir& dir, int frames)
{
    const int perBlock = 44100 / 6;
    SwfWriter swf(100, 100, 12);
    swf.tag(18, SoundMovies::streamHead(0x3E, uint16_t(perBlock)));
    for (int k = 0; k < frames; ++k)
        swf.tag(19, SoundMovies::pcmTone(440, 44100, perBlock)).showFrame();
    const QString path = dir.filePath(QStringLiteral("slow.swf"));
    swf.save(path);
    return path;
}

TEST(FlashPlayerSound, StreamSoundMovesTheFramesAndSeeksPlayOnInStep)
{
    QTemporaryDir dir;
    flash::FlashPlayer player;
    player.SetLoop(false);
    QElapsedTimer clock;
    clock.start();
    player.SetMovie(slowStreamMovie(dir, 12));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() >= 1; }, 10000));
    const qint64 firstStep = clock.elapsed();
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() >= 7; }, 10000));
    // Six frames of the sound's 1/6 s each, not of the header's 1/12 s. The
    // sound server of a loaded machine may fall behind, never ahead.
    EXPECT_GE(double(clock.elapsed() - firstStep), 1000.0 - 1000.0 / 6);
    EXPECT_LT(double(clock.elapsed() - firstStep), 3000.0);

    // After a seek the sound plays on from there, and the frames with it.
    player.GotoFrame(2);
    clock.restart();
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() >= 5; }, 10000));
    EXPECT_GE(double(clock.elapsed()), 500.0 - 1000.0 / 6 - 100);
    EXPECT_LT(double(clock.elapsed()), 3000.0);

    // The last frame comes when the last block is heard: the movie ends with its sound.
    ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 10000));
    EXPECT_EQ(player.CurrentFrame(), 11);
}

}  // namespace
