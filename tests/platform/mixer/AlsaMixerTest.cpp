/*
 * Checks AlsaMixer against a running sound server by changing one side and reading the other.
 * Tests that change something load a sink of their own and open the mixer on its ALSA device, so
 * the default sink is only read. Opening an unknown device is the one case that needs no server.
 */
#include "platform/mixer/AlsaMixer.h"
#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

using mixer::AlsaMixer;
using mixer::MixerChange;

namespace {

TEST(AlsaMixer, UnknownDeviceOpensNothing)
{
    EXPECT_EQ(AlsaMixer::open(QStringLiteral("korvane_nonexistent")), nullptr);
}

TEST(AlsaMixer, DefaultDeviceIsTheServersDefaultSink)
{
    REQUIRE_SOUND_SERVER();
    const auto mixer = AlsaMixer::open();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->elementName(), QStringLiteral("Master"));
    EXPECT_TRUE(mixer->hasVolume());
    EXPECT_TRUE(mixer->hasSwitch());

    const auto serverVolumes = parseSinkVolumes(
        runPactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")})
            .value_or(QString()));
    // Must hold before the loop, which uses the mixer's channel numbers to index the server's
    // list.
    ASSERT_EQ(int(serverVolumes.size()), mixer->channelCount());
    for (int channel = 0; channel < mixer->channelCount(); ++channel)
        EXPECT_EQ(mixer->volume(channel), serverVolumes[channel]) << "channel " << channel;
}

TEST(AlsaMixer, EachChannelIsSetOnItsOwn)
{
    REQUIRE_SOUND_SERVER();
    PulseTestSink sink(2);
    ASSERT_TRUE(sink.isLoaded());
    const auto mixer = AlsaMixer::open(sink.alsaDevice());
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->channelCount(), 2);

    ASSERT_TRUE(mixer->setVolume(0, 1000));
    ASSERT_TRUE(mixer->setVolume(1, 3000));
    // Mixer and server use the same scale, so values are compared without conversion.
    EXPECT_EQ(sink.volumes(), (std::vector<long>{1000, 3000}));
    EXPECT_EQ(mixer->volume(0), 1000);
    EXPECT_EQ(mixer->volume(1), 3000);
    // Channels count from 0, so 2 is one past the end of a stereo sink: setting is refused and
    // reading gives no value.
    EXPECT_FALSE(mixer->setVolume(2, 1000));
    EXPECT_EQ(mixer->volume(2), std::nullopt);
}

TEST(AlsaMixer, MonoSinkHasOneChannel)
{
    REQUIRE_SOUND_SERVER();
    PulseTestSink sink(1);
    ASSERT_TRUE(sink.isLoaded());
    const auto mixer = AlsaMixer::open(sink.alsaDevice());
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->channelCount(), 1);
    ASSERT_TRUE(mixer->setVolume(0, 4321));
    EXPECT_EQ(sink.volumes(), std::vector<long>{4321});
}

TEST(AlsaMixer, SwitchOffMutesTheSink)
{
    REQUIRE_SOUND_SERVER();
    PulseTestSink sink;
    ASSERT_TRUE(sink.isLoaded());
    const auto mixer = AlsaMixer::open(sink.alsaDevice());
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->setSwitch(0, false));
    EXPECT_EQ(sink.muted(), true);
    ASSERT_TRUE(mixer->setSwitch(0, true));
    EXPECT_EQ(sink.muted(), false);
}

TEST(AlsaMixer, ReportsChangesMadeByOtherPrograms)
{
    REQUIRE_SOUND_SERVER();
    PulseTestSink sink;
    ASSERT_TRUE(sink.isLoaded());
    const auto mixer = AlsaMixer::open(sink.alsaDevice());
    ASSERT_NE(mixer, nullptr);
    std::vector<MixerChange> changes;
    mixer->setChangeHandler([&](MixerChange change) { changes.push_back(change); });

    ASSERT_TRUE(sink.setMuted(true));
    // The change is made outside the mixer and reaches the handler some time later, so the test
    // waits for it.
    ASSERT_TRUE(WaitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), MixerChange::Other);

    // Without this the next wait would end at once on the record left by the mute.
    changes.clear();
    ASSERT_TRUE(sink.setVolumes({20000, 20000}));
    ASSERT_TRUE(WaitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), MixerChange::Volume);
    EXPECT_EQ(mixer->volume(0), 20000);
}

}  // namespace
