#include "FlvPackets.h"
#include "SoundMovies.h"

#include "platform/flash/FlashPlayer.h"
#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"
#include "tests/support/WaitUntil.h"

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

TEST(FlashPlayerSound, AMovieWithoutSoundIsHeardOnceItLoadsOneWithSound)
{
    REQUIRE_SOUND_SERVER();
    QTemporaryDir dir;
    // child.swf: a second of tone, started in its only frame and looped.
    SwfWriter child(100, 100, 12);
    child.tag(14, SoundMovies::defineSound(1, 0x3E, 44100, SoundMovies::pcmTone(440, 44100, 44100)));
    child.tag(15, SoundMovies::startSound(1, {.loops = 100})).showFrame();
    ASSERT_TRUE(child.save(dir.filePath(QStringLiteral("child.swf"))));
    // main.swf: no sound of its own; loadMovieNum("child.swf", 1).
    SwfWriter main(100, 100, 12);
    main.tag(12, assembleActions(QStringLiteral("getURL \"child.swf\", \"_level1\"\nstop\n"))).showFrame();
    ASSERT_TRUE(main.save(dir.filePath(QStringLiteral("main.swf"))));

    flash::FlashPlayer player;
    player.SetMovie(dir.filePath(QStringLiteral("main.swf")));
    EXPECT_FALSE(player.playsSound());
    ASSERT_TRUE(WaitUntil([&] { return player.playsSound(); }, 5000));
    // The server may take a while to start the new stream.
    ASSERT_TRUE(WaitUntil([&] { return player.soundSamplesHeard() > 44100 / 5; }, 10000));
    EXPECT_GT(SoundMovies::rms(recordSink(500)), 1000);
}

// A stream whose blocks hold twice a frame's time of sound: on the sound's
// clock the frames come at half the rate the header says.
constexpr int kSamplesPerBlock = 44100 / 6;

QString slowStreamMovie(QTemporaryDir& dir, int frames)
{
    SwfWriter swf(100, 100, 12);
    swf.tag(18, SoundMovies::streamHead(0x3E, uint16_t(kSamplesPerBlock)));
    for (int k = 0; k < frames; ++k)
        swf.tag(19, SoundMovies::pcmTone(440, 44100, kSamplesPerBlock)).showFrame();
    const QString path = dir.filePath(QStringLiteral("slow.swf"));
    swf.save(path);
    return path;
}

// Each frame the player moves to, with the blocks of sound heard when it moved there.
struct FrameStep {
    long frame;
    double blocksHeard;
};

// Frames shown on the sound's clock: frame `from + k` shows while the k-th
// block after `from` is heard. Never sooner (which the header's rate would
// give), and never a whole block later: a late tick skips to the frame heard.
void expectOnTheSoundsClock(const std::vector<FrameStep>& steps, long from, long to)
{
    int checked = 0;
    for (const FrameStep& step : steps) {
        if (step.frame <= from || step.frame > to)
            continue;
        ++checked;
        const double frameBlocks = double(step.frame - from);
        EXPECT_LE(frameBlocks, step.blocksHeard + 0.01) << "frame " << step.frame << " came before its sound";
        EXPECT_LT(step.blocksHeard, frameBlocks + 2) << "frame " << step.frame << " came after its sound";
    }
    EXPECT_GE(checked, int(to - from) / 2) << "the frames from " << from << " to " << to << " were not seen";
}

TEST(FlashPlayerSound, StreamSoundMovesTheFramesAndSeeksPlayOnInStep)
{
    QTemporaryDir dir;
    flash::FlashPlayer player;
    player.SetLoop(false);
    std::vector<FrameStep> steps;
    QObject::connect(&player, &flash::FlashPlayer::frameChanged, [&](long frame) {
        if (steps.empty() || steps.back().frame != frame)
            steps.push_back({frame, double(player.soundSamplesHeard()) / kSamplesPerBlock});
    });
    player.SetMovie(slowStreamMovie(dir, 12));
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() >= 7; }, 20000));
    expectOnTheSoundsClock(steps, 0, 7);

    // After a seek the sound plays on from there, and the frames with it.
    steps.clear();
    player.GotoFrame(2);
    ASSERT_TRUE(WaitUntil([&] { return player.CurrentFrame() >= 8; }, 20000));
    expectOnTheSoundsClock(steps, 2, 8);

    // The movie ends with its sound. (Once the last block has been heard the
    // stream no longer leads, so a tick late past it shows the last frame on
    // the movie's own clock: only the frames before it are held to the sound.)
    ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 20000));
    EXPECT_EQ(player.CurrentFrame(), 11);
    expectOnTheSoundsClock(steps, 2, 10);
}

}  // namespace
