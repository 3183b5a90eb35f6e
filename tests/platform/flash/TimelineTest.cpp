/*
 * Drives a Timeline and checks the frame it shows, whether it plays and the signals it sends. The
 * fixture tests swap its clock for one they move by hand, so a frame boundary can be hit exactly
 * and no real time is spent; the last test keeps the real clock and waits in an event loop. In the
 * fixture tests the movie is loaded first and signal spies are attached after it, which keeps the
 * load out of their counts. Frames count from 0, so a movie of 10 ends on frame 9.
 */
#include "platform/flash/player/Timeline.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using flash::Timeline;

namespace {

// A timeline on a clock the test moves by hand.
class TimelineOnFakeClock : public testing::Test {
protected:
    TimelineOnFakeClock()
    {
        // The lambda reads `now` through `this` at the time of the call, so a later change to the
        // member is seen without setting the clock again.
        timeline.setClock([this] { return now; });
    }

    void passTime(std::chrono::microseconds elapsed)
    {
        // The clock must move before advance() looks at it. One call is one tick, however much
        // time it covers.
        now += elapsed;
        timeline.advance();
    }

    // Declared before `timeline`, so it exists before the timeline's clock can read it and
    // outlives the timeline. The tests depend on differences from it, not on the hour itself.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    Timeline timeline;
};

TEST_F(TimelineOnFakeClock, LoopOffStopsAtTheLastFrameOneFrameTimeLater)
{
    timeline.load(10, 50.0);
    QSignalSpy frames(&timeline, &Timeline::frameChanged);
    QSignalSpy playing(&timeline, &Timeline::playingChanged);
    QSignalSpy ended(&timeline, &Timeline::reachedEnd);
    timeline.play();
    for (int step = 1; step <= 9; ++step) {
        passTime(20ms);
        EXPECT_EQ(timeline.currentFrame(), step);
    }
    EXPECT_TRUE(timeline.isPlaying());
    // At 50 fps a frame lasts 20 ms. Frame 9 came up at 180 ms and keeps its full share, so
    // playing goes on at 199 ms and ends at 200 ms.
    passTime(19ms);
    EXPECT_TRUE(timeline.isPlaying());
    passTime(1ms);
    EXPECT_FALSE(timeline.isPlaying());
    EXPECT_EQ(timeline.currentFrame(), 9);
    EXPECT_EQ(frames.count(), 9);
    ASSERT_EQ(playing.count(), 2);
    EXPECT_FALSE(playing.last().at(0).toBool());
    EXPECT_EQ(ended.count(), 1);
    timeline.play();
    timeline.stop();
    EXPECT_EQ(ended.count(), 1);  // a stop asked for is no end

    passTime(1s);
    EXPECT_EQ(timeline.currentFrame(), 9);
}

TEST_F(TimelineOnFakeClock, LoopOnWrapsToTheFirstFrame)
{
    timeline.load(3, 10.0);
    timeline.setLoop(true);
    timeline.play();
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        passTime(100ms);
        seen.push_back(timeline.currentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_TRUE(timeline.isPlaying());
}

TEST_F(TimelineOnFakeClock, IrregularTicksDoNotDrift)
{
    // 340 frames at 12 fps last 340/12 s; ticks arrive late by varying amounts.
    timeline.load(340, 12.0);
    timeline.play();
    std::chrono::microseconds elapsed{0};
    const std::chrono::microseconds jitter[] = {83'400us, 90'000us, 77'000us, 85'100us};
    // The ticks sum to 28265.4 ms after 337 rounds, by which time frame 339 is due, so some ticks
    // have to move two frames. A timeline that timed each frame from the latest tick would fall
    // behind.
    for (int i = 0; elapsed < 28'200ms; ++i) {
        passTime(jitter[i % 4]);
        elapsed += jitter[i % 4];
        const int due = static_cast<int>(std::chrono::duration<double>(elapsed).count() * 12.0);
        ASSERT_EQ(timeline.currentFrame(), std::min(due, 339)) << "after " << elapsed.count() << " us";
    }
    // Lands on 28330 ms, just short of the end at 28333.3 ms; the 4 ms after it cross that end.
    passTime(28'330ms - elapsed);
    EXPECT_EQ(timeline.currentFrame(), 339);
    EXPECT_TRUE(timeline.isPlaying());
    passTime(4ms);
    EXPECT_FALSE(timeline.isPlaying());
}

TEST_F(TimelineOnFakeClock, FallingFarBehindSlowsDownInsteadOfRacing)
{
    timeline.load(100, 10.0);
    timeline.play();
    // At 10 fps, 5 s would be 50 frames. The timeline moves one and drops the rest of the delay,
    // so the next 100 ms bring frame 2.
    passTime(5s);
    EXPECT_EQ(timeline.currentFrame(), 1);
    passTime(100ms);
    EXPECT_EQ(timeline.currentFrame(), 2);
}

TEST_F(TimelineOnFakeClock, GotoFrameClampsAndKeepsTheStoppedState)
{
    timeline.load(10, 12.0);
    QSignalSpy frames(&timeline, &Timeline::frameChanged);
    for (const auto& [target, shown] : {std::pair{5, 5}, {99, 9}, {-4, 0}, {0, 0}}) {
        timeline.gotoFrame(target);
        EXPECT_EQ(timeline.currentFrame(), shown);
        EXPECT_FALSE(timeline.isPlaying());
    }
    EXPECT_EQ(frames.count(), 3);  // 5, 9, 0: the last jump went nowhere
    passTime(1s);
    EXPECT_EQ(timeline.currentFrame(), 0);
}

TEST_F(TimelineOnFakeClock, GotoFrameWhilePlayingRestartsTheFrameClock)
{
    timeline.load(10, 10.0);
    timeline.play();
    passTime(90ms);
    // The 90 ms already spent on frame 0 are forgotten: frame 5 gets a whole 100 ms, reached by
    // the next 90 ms and 10 ms.
    timeline.gotoFrame(5);
    passTime(90ms);
    EXPECT_EQ(timeline.currentFrame(), 5);
    passTime(10ms);
    EXPECT_EQ(timeline.currentFrame(), 6);
    EXPECT_TRUE(timeline.isPlaying());
}

TEST_F(TimelineOnFakeClock, StopHoldsTheFrameAndPlayResumesFromIt)
{
    timeline.load(10, 10.0);
    timeline.play();
    // A single 300 ms tick is caught up in full, three frames, unlike the 5 s gap above. The
    // second that passes while stopped is not made up on play().
    passTime(300ms);
    timeline.stop();
    passTime(1s);
    EXPECT_EQ(timeline.currentFrame(), 3);
    timeline.play();
    passTime(100ms);
    EXPECT_EQ(timeline.currentFrame(), 4);
}

TEST_F(TimelineOnFakeClock, EmptyMovieNeverPlays)
{
    timeline.load(0, 12.0);
    QSignalSpy playing(&timeline, &Timeline::playingChanged);
    timeline.play();
    EXPECT_FALSE(timeline.isPlaying());
    EXPECT_EQ(playing.count(), 0);
}

TEST_F(TimelineOnFakeClock, LoadingStopsAndRewinds)
{
    timeline.load(10, 10.0);
    timeline.play();
    passTime(300ms);
    timeline.load(4, 10.0);
    EXPECT_FALSE(timeline.isPlaying());
    EXPECT_EQ(timeline.currentFrame(), 0);
    EXPECT_EQ(timeline.frameCount(), 4);
}

TEST(TimelineOnSteadyClock, FrameRateIsHonouredInWallTime)
{
    // 10 frames at 50 fps: the last frame's time ends 200 ms after play.
    Timeline timeline;
    timeline.load(10, 50.0);
    QSignalSpy playing(&timeline, &Timeline::playingChanged);
    QElapsedTimer clock;
    clock.start();
    timeline.play();
    // No one calls advance() here; the timeline has to tick by itself while qWaitFor processes
    // events. The 5 s limit only keeps a stuck timeline from hanging the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline.isPlaying(); }, 5000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 195);
    EXPECT_LT(elapsed, 1500);
    EXPECT_EQ(timeline.currentFrame(), 9);
}

}  // namespace
