// A mixed movie (vector shapes, gradients, a JPEG, text, a masked sprite, a
// shape tween) played in the player widget keeps to its frame rate: on the
// play head's clock it reaches the frame the clock says, steps one frame at a
// time, and every frame shown is painted. The clock is the test's own, so
// the outcome does not depend on how busy the machine is; how long a paint
// takes is measured by bench_flash_render.

#include "platform/flash/FlashPlayer.h"
#include "platform/flash/player/FrameClock.h"
#include "tests/support/SwfSampleMovies.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

// The player, recording which frame each paint showed.
class RecordingPlayer : public flash::FlashPlayer {
public:
    std::set<long> framesPainted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        flash::FlashPlayer::paintEvent(event);
        framesPainted.insert(CurrentFrame());
    }
};

TEST(FlashPlayerPlayback, AMixedMoviePlaysAtItsFrameRateAndPaintsEveryFrame)
{
    constexpr double fps = 24.0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cartoon.swf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SwfSampleMovies::cartoon(240, fps));
    file.close();

    RecordingPlayer player;
    player.resize(800, 600);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    player.frameClock().setClock([&] { return now; });
    long framesChanged = 0;
    QObject::connect(&player, &flash::FlashPlayer::frameChanged, [&] { ++framesChanged; });
    player.SetMovie(path);
    ASSERT_TRUE(player.IsPlaying());

    // 1.5 s of the clock, in steps of 5 ms, each followed by the paints it asked for.
    constexpr auto kStep = std::chrono::milliseconds(5);
    for (int i = 0; i < 300; ++i) {
        now += kStep;
        player.frameClock().advance();
        QCoreApplication::processEvents();
    }
    const long reached = player.CurrentFrame();
    player.StopPlay();

    EXPECT_EQ(reached, 36) << "frame 1.5 s x 24 fps";
    EXPECT_EQ(framesChanged, reached + 1) << "frame 0 on loading, then one step a frame";
    for (long frame = 0; frame <= reached; ++frame)
        EXPECT_TRUE(player.framesPainted.count(frame)) << "frame " << frame << " painted";
}

}  // namespace
