#include "platform/audioout/AudioOut.h"

#include "tests/platform/mixer/PulseTestSink.h"

#include "tests/support/WaitUntil.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace audioout;

namespace {

// Keeps the output fed for `ms` of wall time, or until `until` holds.
void feedFor(AudioOut& out, int ms, const std::function<bool()>& until = [] { return false; })
{
    const PcmFormat format = out.format();
    std::vector<qint16> tone(size_t(format.sampleRate / 100) * format.channels);  // 10 ms
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = qint16(8000 * std::sin(double(i / 2) * 2 * M_PI * 440 / format.sampleRate));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !until()) {
        out.write(tone.data(), qint64(tone.size()) / format.channels);
        out.waitForSpace(20);
    }
}

// Once sound comes out, its clock runs with the wall clock (the producer is
// held to that pace) and a little is queued ahead. The clock never runs
// ahead of the wall clock; a sound server on a loaded machine may fall
// behind it for a while, never by half.
void expectPaced(AudioOut& out)
{
    feedFor(out, 5000, [&] { return out.playedUs() > 0; });  // a sound server may take a while to start
    ASSERT_GT(out.playedUs(), 0);
    QElapsedTimer clock;
    clock.start();
    const qint64 before = out.playedUs();
    feedFor(out, 1000);
    const qint64 advanced = out.playedUs() - before;
    const double elapsedMs = double(clock.elapsed());
    EXPECT_LE(double(advanced) / 1000, elapsedMs + 150);
    EXPECT_GE(double(advanced) / 1000, elapsedMs / 2);
    EXPECT_GT(out.queuedUs(), 50000);
    EXPECT_LE(out.queuedUs(), 400000);
}

TEST(AudioOut, PlaysAtTheRateOfTheSoundOnTheServer)
{
    REQUIRE_SOUND_SERVER();
    AudioOut out;
    ASSERT_FALSE(out.isSilent());
    expectPaced(out);
}

TEST(AudioOut, WithoutADeviceItPlaysSilentlyAtTheSamePace)
{
    qunsetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/korvane-no-server");
    AudioOut out;
    EXPECT_TRUE(out.isSilent());
    expectPaced(out);
}

TEST(AudioOut, APausedOutputTakesNothingAndItsClockStands)
{
    AudioOut out;
    feedFor(out, 100);
    out.setPaused(true);
    const qint64 played = out.playedUs();
    std::vector<qint16> more(4800 * 2);
    while (out.write(more.data(), 4800) > 0) {
    }
    EXPECT_FALSE(out.waitForSpace(200));
    EXPECT_NEAR(double(out.playedUs()), double(played), 30000);
    out.setPaused(false);
    EXPECT_TRUE(out.waitForSpace(5000));  // a sound server can take a while to start the stream
    out.reset();
    EXPECT_EQ(out.queuedUs() > 200000, false);
}

// Writes exactly `ms` of tone, waiting for room as a producer does.
void writeExactly(AudioOut& out, int ms)
{
    const PcmFormat format = out.format();
    std::vector<qint16> tone(size_t(format.sampleRate) * ms / 1000 * format.channels, 4000);
    qint64 frames = qint64(tone.size()) / format.channels;
    for (const qint16* at = tone.data(); frames > 0;) {
        const qint64 taken = out.write(at, frames);
        at += taken * format.channels;
        frames -= taken;
        out.waitForSpace(20);
    }
}

TEST(AudioOut, TheClockCountsOnlyTheSoundHeardNotTheGapsBetween)
{
    REQUIRE_SOUND_SERVER();
    AudioOut out;
    writeExactly(out, 300);
    ASSERT_TRUE(WaitUntil([&] { return out.playedUs() >= 290000; }, 10000)) << "the sound was never heard";
    WaitUntil([] { return false; }, 500);  // the sink runs dry: nothing to hear
    EXPECT_LE(out.playedUs(), 300000);
    writeExactly(out, 300);
    ASSERT_TRUE(WaitUntil([&] { return out.playedUs() >= 590000; }, 10000));
    WaitUntil([] { return false; }, 300);
    EXPECT_LE(out.playedUs(), 600000) << "the gap was counted as heard";
}

// The default sink held still by the sound server, as a suspended sink is,
// until the end of the scope.
class SuspendedSink {
public:
    SuspendedSink() { m_suspended = runPactl({"suspend-sink", "@DEFAULT_SINK@", "1"}).has_value(); }
    ~SuspendedSink() { runPactl({"suspend-sink", "@DEFAULT_SINK@", "0"}); }
    bool isSuspended() const { return m_suspended; }

private:
    bool m_suspended = false;
};

TEST(AudioOut, ASinkHeldStillDoesNotStopTheClockAndPlaysOnAfter)
{
    REQUIRE_SOUND_SERVER();
    AudioOut out;
    feedFor(out, 5000, [&] { return out.playedUs() > 0; });
    ASSERT_GT(out.playedUs(), 0);
    {
        SuspendedSink suspended;
        ASSERT_TRUE(suspended.isSuspended());
        QElapsedTimer clock;
        clock.start();
        const qint64 before = out.playedUs();
        feedFor(out, 3000);
        // A second held, then the clock goes on as if the sound were heard.
        const double advancedMs = double(out.playedUs() - before) / 1000;
        EXPECT_GE(advancedMs, double(clock.elapsed()) / 3);
        EXPECT_LE(advancedMs, double(clock.elapsed()) + 150);
    }
    EXPECT_FALSE(out.isSilent());
    expectPaced(out);
}

TEST(AudioOut, AServerThatGoesAwayLeavesTheClockRunning)
{
    REQUIRE_SOUND_SERVER();
    // A way into the test server of this test's own, closed again while the output plays.
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    const auto module = runPactl({"load-module", "module-native-protocol-unix", "auth-anonymous=1", "socket=" + socket});
    ASSERT_TRUE(module.has_value());
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    AudioOut out;
    ASSERT_FALSE(out.isSilent());
    feedFor(out, 5000, [&] { return out.playedUs() > 0; });
    ASSERT_GT(out.playedUs(), 0);

    ASSERT_TRUE(runPactl({"unload-module", module->trimmed()}).has_value());
    feedFor(out, 5000, [&] { return out.isSilent(); });
    EXPECT_TRUE(out.isSilent());
    expectPaced(out);
}

}  // namespace
