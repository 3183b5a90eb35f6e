#include "tests/platform/dvd/DvdFixture.h"

#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/WaitUntil.h"

#include <QProcess>

#include <cmath>

using namespace dvd;

namespace {

// Records what the private sound server's sink plays for `ms` and returns the
// pitch of its loudest stretch, by counting zero crossings.
double recordedPitch(int ms)
{
    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=korvane_null.monitor"), QStringLiteral("--raw"),
                                             QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                                             QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!recorder.waitForStarted(3000))
        return -1;
    QByteArray pcm;
    WaitUntil([&] {
        pcm += recorder.readAllStandardOutput();
        return false;
    }, ms);
    recorder.terminate();
    recorder.waitForFinished(2000);
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const qint64 count = pcm.size() / 2;
    // The last 400 ms of sound: the output may take a while to start, and
    // what was queued before a switch is heard out first.
    qint64 last = count - 1;
    while (last > 0 && std::abs(samples[last]) < 2000)
        --last;
    const qint64 first = std::max<qint64>(0, last - 48000 * 2 / 5);
    if (last - first < 4800)  // less than 100 ms of sound
        return 0;
    int crossings = 0;
    for (qint64 i = first + 1; i <= last; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings / 2.0 / (double(last - first) / 48000.0);
}

// Records in turns until the sink plays `expected` (within `tolerance`) or
// `ms` have passed, and returns the last pitch heard. A loaded machine may
// still be playing out what was queued before a switch on the first turns.
double pitchOnceSettled(double expected, double tolerance, int ms)
{
    double pitch = 0;
    WaitUntil([&] {
        pitch = recordedPitch(1200);
        return std::abs(pitch - expected) <= tolerance;
    }, ms);
    return pitch;
}

TEST(DvdSound, SwitchingTheAudioStreamChangesTheTone)
{
    REQUIRE_DVD_FIXTURES();
    REQUIRE_SOUND_SERVER();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_TRUE(driver.graph().hasAudioDevice());
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON));
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    ASSERT_TRUE(driver.waitForColour(QStringLiteral("red")));
    EXPECT_NEAR(pitchOnceSettled(440, 30, 8000), 440, 30);  // stream 0, "en", AC-3

    ASSERT_EQ(driver.graph().SelectAudioStream(1), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_AUDIO_STREAM_CHANGE, 1));
    int count = 0;
    int current = 0;
    ASSERT_EQ(driver.graph().GetCurrentAudio(count, current), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, 1);
    QString language;
    ASSERT_EQ(driver.graph().GetAudioLanguage(current, language), S_OK);
    EXPECT_EQ(language, QStringLiteral("fr"));
    ASSERT_EQ(driver.graph().PlayChapterInTitle(1, 1), S_OK);  // the title again, with the stream kept
    EXPECT_NEAR(pitchOnceSettled(880, 40, 8000), 880, 40);  // stream 1, "fr", MPEG audio
    EXPECT_EQ(driver.graph().SelectAudioStream(2), E_INVALIDARG);
}

TEST(DvdSound, VolumeAndBalanceTakeTheirRanges)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    const struct {
        long volume;
        HRESULT result;
    } volumes[] = {{0, S_OK}, {-10000, S_OK}, {-2500, S_OK}, {1, E_INVALIDARG}, {-10001, E_INVALIDARG}};
    for (const auto& c : volumes)
        EXPECT_EQ(driver.graph().put_Volume(c.volume), c.result) << c.volume;
    long volume = 0;
    driver.graph().get_Volume(volume);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(driver.graph().put_Balance(-10000), S_OK);
    EXPECT_EQ(driver.graph().put_Balance(10001), E_INVALIDARG);
}

}  // namespace
