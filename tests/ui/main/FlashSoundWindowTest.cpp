// A music video in the player's own window, heard on the test sound server:
// its picture shows, its sound keeps to its frames to the last one, the
// window's pause silences it, and after a seek with the slider sound and
// picture go on together. (That the last sample comes within a frame of the
// last frame is measured exactly through swfrender's --audio output.)

#include "core/AppMessage.h"
#include "engine/CMediaPlayer.h"
#include "platform/flash/FlashPlayer.h"
#include "res/CommandIds.h"
#include "tests/platform/flash_sound/FlvPackets.h"
#include "tests/platform/flash_sound/SoundMovies.h"
#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/PlayerWindowTest.h"
#include "ui/main/CTrackBar.h"

namespace {

using namespace SoundMovies;

// ffmpeg's SWF: 48 green H.263 frames at 12 fps beside 4 s of MP3 stream
// sound whose tone rises each second: 300, 400, 500 and 600 Hz.
constexpr int kLastFrame = 47;
constexpr double kFrameMs = 1000.0 / 12;

class FlashSoundWindowTest : public PlayerWindowTest {
protected:
    void SetUp() override
    {
        PlayerWindowTest::SetUp();
        ShowWindow();
    }

    void Play() { PlayFlash(soundFixture(QStringLiteral("music-steps.swf"))); }
    // A drag of the slider's thumb to `frame`, let go there.
    void DragSeekTo(int frame)
    {
        Seek()->setSliderDown(true);
        Seek()->setSliderPosition(frame);
        Seek()->setSliderDown(false);
    }
    void Wait(int ms) { WaitUntil([] { return false; }, ms); }
};

TEST_F(FlashSoundWindowTest, PlaysToItsEndWithPictureAndSoundTogether)
{
    REQUIRE_SOUND_SERVER();
    bool lastFrameShown = false;
    QObject::connect(&Flash(), &flash::FlashPlayer::frameChanged, &Flash(),
                     [&](long frame) { lastFrameShown = lastFrameShown || frame == kLastFrame; });
    Play();
    ASSERT_EQ(session.mediaPlayer.Get()->State(), PS_PLAYING);
    ASSERT_TRUE(Flash().playsSound());

    // The embedded video shows its picture.
    ASSERT_TRUE(WaitUntil([&] { return Flash().CurrentFrame() >= 3; }, 5000));
    const QImage picture = Flash().grab().toImage();
    const QColor middle = picture.pixelColor(picture.rect().center());
    EXPECT_GT(middle.green(), 100) << "the video frame is green";
    EXPECT_LT(middle.red(), 60);
    EXPECT_LT(middle.blue(), 60);

    // The last second's frames come with the last second's tone.
    ASSERT_TRUE(WaitUntil([&] { return Flash().CurrentFrame() >= 38; }, 10000));
    EXPECT_NEAR(toneFrequency(channel(recordSink(200), 0)), 600.0, 10.0);
    EXPECT_LT(Flash().CurrentFrame(), kLastFrame) << "the picture is not ahead of the sound";

    // And the sound ends with the last frame.
    ASSERT_TRUE(WaitUntil([&] { return lastFrameShown; }, 5000));
    Wait(int(kFrameMs) + 300);
    EXPECT_LT(rms(recordSink(300)), 50) << "nothing plays on after the last frame";
}

TEST_F(FlashSoundWindowTest, PauseSilencesItAndAfterASeekSoundAndPictureGoOnTogether)
{
    REQUIRE_SOUND_SERVER();
    Play();
    ASSERT_TRUE(WaitUntil([&] { return Flash().CurrentFrame() >= 3; }, 5000));

    SendCommand(dialog.get(), ids::IDC_PAUSE);
    ASSERT_EQ(session.mediaPlayer.Get()->State(), PS_PAUSED);
    Wait(200);
    const long pausedAt = Flash().CurrentFrame();
    EXPECT_LT(rms(recordSink(500)), 50) << "silent while paused";
    EXPECT_EQ(Flash().CurrentFrame(), pausedAt);

    SendCommand(dialog.get(), ids::IDC_PLAY);
    Wait(200);
    EXPECT_GT(rms(recordSink(300)), 1000) << "heard again once played on";

    // Into the third second: its tone is heard while its frames show.
    DragSeekTo(24);
    EXPECT_EQ(session.mediaPlayer.Get()->CurrentFlashFrame(), 24);
    Wait(150);
    const auto left = channel(recordSink(400), 0);
    EXPECT_NEAR(toneFrequency(left), 500.0, 10.0);
    EXPECT_GE(Flash().CurrentFrame(), 24 + 3);
    EXPECT_LT(Flash().CurrentFrame(), 36);
}

}  // namespace
