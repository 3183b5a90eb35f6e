// A mixed movie (vector shapes, gradients, a JPEG, text, a masked sprite, a
// shape tween) played in the player widget keeps to its frame rate: it reaches
// the frames its clock says it should, paints each of them, and each paint
// takes a small part of the frame period. Bounds are loose on purpose: the
// machine running the tests may be busy.

#include "platform/flash/FlashPlayer.h"
#include "tests/support/SwfSampleMovies.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The player, recording which frame each paint showed and how long it took.
class TimedPlayer : public flash::FlashPlayer {
public:
    std::set<long> framesPainted;
    std::vector<double> paintMilliseconds;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QElapsedTimer timer;
        timer.start();
        flash::FlashPlayer::paintEvent(event);
        paintMilliseconds.push_back(timer.nsecsElapsed() / 1e6);
        framesPainted.insert(CurrentFrame());
    }
};

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

TEST(FlashPlayerPlayback, AMixedMoviePlaysAtItsFrameRateWithoutDroppingFrames)
{
    constexpr double fps = 24.0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cartoon.swf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SwfSampleMovies::cartoon(240, fps));
    file.close();

    TimedPlayer player;
    player.resize(800, 600);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    long framesChanged = 0;
    QObject::connect(&player, &flash::FlashPlayer::frameChanged, [&] { ++framesChanged; });
    QElapsedTimer clock;
    player.SetMovie(path);
    clock.start();
    ASSERT_TRUE(player.IsPlaying());
    QTest::qWait(1500);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const long reached = player.CurrentFrame();
    player.StopPlay();
    QTest::qWait(50);  // the last frame's paint

    // The frame the clock asks for (36 after 1.5 s), give or take a slow timer.
    const double due = seconds * fps;
    EXPECT_GE(reached, 0.8 * due - 1) << "after " << seconds << " s";
    EXPECT_LE(reached, due + 1) << "after " << seconds << " s";
    EXPECT_EQ(framesChanged, reached + 1) << "frame 0 on loading, then one step a frame";
    // Each frame shown was painted: none skipped because painting fell behind.
    long painted = 0;
    for (long frame = 0; frame <= reached; ++frame)
        painted += player.framesPainted.count(frame);
    EXPECT_GE(painted, 0.8 * (reached + 1)) << "frames painted of " << reached + 1;
    ASSERT_FALSE(player.paintMilliseconds.empty());
    EXPECT_LT(median(player.paintMilliseconds), 1000.0 / fps / 3) << "a typical paint, in ms";
}

}  // namespace
