#include "platform/flash/player/FrameClock.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using flash::FrameClock;

namespace {

// A frame clock on a clock the test moves by hand, counting its ticks.
class FrameClockOnFakeTime : public testing::Test {
protected:
    FrameClockOnFakeTime()
    {
        clock.setClock([this] { return now; });
        QObject::connect(&clock, &FrameClock::tick, [this] { ++ticks; });
    }

    void passTime(std::chrono::microseconds elapsed)
    {
        now += elapsed;
        clock.advance();
    }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    FrameClock clock;
    int ticks = 0;
};

TEST_F(FrameClockOnFakeTime, IrregularTimerCallsDoNotDrift)
{
    // 12 ticks a second; the timer fires late by varying amounts.
    clock.start(12.0);
    std::chrono::microseconds elapsed{0};
    const std::chrono::microseconds jitter[] = {83'400us, 90'000us, 77'000us, 85'100us};
    for (int i = 0; elapsed < 28'200ms; ++i) {
        passTime(jitter[i % 4]);
        elapsed += jitter[i % 4];
        const int due = static_cast<int>(std::chrono::duration<double>(elapsed).count() * 12.0);
        ASSERT_EQ(ticks, due) << "after " << elapsed.count() << " us";
    }
}

TEST_F(FrameClockOnFakeTime, FallingFarBehindSlowsDownInsteadOfRacing)
{
    clock.start(10.0);
    passTime(5s);
    EXPECT_EQ(ticks, 1);
    passTime(100ms);
    EXPECT_EQ(ticks, 2);
}

TEST_F(FrameClockOnFakeTime, RestartPutsTheNextTickOneFrameAway)
{
    clock.start(10.0);
    passTime(90ms);
    clock.restart();
    passTime(90ms);
    EXPECT_EQ(ticks, 0);
    passTime(10ms);
    EXPECT_EQ(ticks, 1);
}

TEST_F(FrameClockOnFakeTime, StoppedOrRatelessClocksNeverTick)
{
    clock.start(0.0);
    passTime(1s);
    EXPECT_FALSE(clock.isRunning());
    clock.start(10.0);
    passTime(300ms);
    clock.stop();
    passTime(1s);
    EXPECT_EQ(ticks, 3);
}

// The pacing itself is proved on the fake clock above, and its figure in
// wall time kept by bench/bench_frame_clock.cpp. Here only that the real
// timer drives the clock, on the steady clock, never ahead of it: 10 ticks
// at 50 a second take at least 200 ms, and come within 5 s on a machine
// however loaded (a clock that waited a second a tick would not).
TEST(FrameClockOnSteadyClock, TheTimerTicksNeverAheadOfTheFrameRate)
{
    FrameClock clock;
    int ticks = 0;
    QObject::connect(&clock, &FrameClock::tick, [&] { ++ticks; });
    QElapsedTimer elapsed;
    elapsed.start();
    clock.start(50.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 10; }, 5000));
    EXPECT_GE(elapsed.elapsed(), 195);
}

}  // namespace
