/*
 * Exercises CMasterVolume against a scripted master element, so no sound hardware is needed. Most
 * tests fill a State, give CMasterVolume a FakeElement built over it, make the public calls and
 * then read the same State to see what was written. Because the State is shared by reference, a
 * test can also change it midway, for example to make reads fail, and can call the stored handler
 * to act as the mixer reporting a change. The State has to be declared before the CMasterVolume,
 * whose destruction still clears the handler kept there.
 */
#include "audio/CMasterVolume.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using mixer::MixerChange;

namespace {

// A master element with chosen capabilities that records what is written.
class FakeElement final : public mixer::MasterElement {
public:
    // The defaults describe an active two-channel element with separate switches, both on, so a
    // test sets only what differs. It lives outside the element, which CMasterVolume owns, so that
    // it can still be inspected once the element is gone.
    struct State {
        std::vector<long> volumes{40, 60};
        mixer::VolumeRange range{0, 100};
        bool hasVolume = true;
        bool active = true;
        bool volumeReadFails = false;
        bool hasSwitch = true;
        bool switchJoined = false;
        std::vector<bool> switches{true, true};
        int enumItems = 0;
        std::vector<std::pair<int, int>> enumWrites;  // channel, item
        std::vector<std::pair<int, bool>> switchWrites;  // channel, sound on
        // Filled through setChangeHandler once a CMasterVolume takes the element. Tests call it
        // directly in place of a real mixer event.
        std::function<void(MixerChange)> handler;
    };

    explicit FakeElement(State& state) : m_state(state) {}

    // The count follows the volumes alone. A test that adds channels must lengthen switches as
    // well, or setSwitch would index past its end when the switches are separate.
    int channelCount() const override { return int(m_state.volumes.size()); }
    bool hasVolume() const override { return m_state.hasVolume; }
    bool isActive() const override { return m_state.active; }
    std::optional<mixer::VolumeRange> volumeRange() const override
    {
        // The range is wrapped explicitly because the two branches of the conditional need a
        // common type. An inactive element still reports its range here, so refusing it is left to
        // CMasterVolume.
        return m_state.hasVolume ? std::optional(m_state.range) : std::nullopt;
    }
    std::optional<long> volume(int channel) const override
    {
        // A channel past the end reads as a failure, just as a read does while volumeReadFails is
        // set.
        if (m_state.volumeReadFails || channel >= channelCount())
            return std::nullopt;
        return m_state.volumes[channel];
    }
    // The range is not checked here: a value outside it would be stored, which is how the tests
    // notice if CMasterVolume lets one through.
    bool setVolume(int channel, long value) override
    {
        if (channel >= channelCount())
            return false;
        m_state.volumes[channel] = value;
        return true;
    }
    bool hasSwitch() const override { return m_state.hasSwitch; }
    bool isSwitchJoined() const override { return m_state.switchJoined; }
    bool setSwitch(int channel, bool soundOn) override
    {
        // The write is logged before it is applied, so the log shows how many calls were made even
        // when one call changes all the channels. With a joined switch, the single write (0,
        // false) turns {true, true, true} into {false, false, false}.
        m_state.switchWrites.emplace_back(channel, soundOn);
        if (m_state.switchJoined)
            m_state.switches.assign(m_state.switches.size(), soundOn);
        else
            m_state.switches[channel] = soundOn;
        return true;
    }
    int enumItemCount() const override { return m_state.enumItems; }
    bool setEnumItem(int channel, int item) override
    {
        m_state.enumWrites.emplace_back(channel, item);
        return true;
    }
    // Storing an empty function counts as removing the handler, and the tests see that as a false
    // state.handler.
    void setChangeHandler(std::function<void(MixerChange)> handler) override
    {
        m_state.handler = std::move(handler);
    }

private:
    // Not owned; the State must outlive the element.
    State& m_state;
};

// Returns the fake as a base pointer that the CMasterVolume constructor takes over, while the
// State stays with the test.
std::unique_ptr<mixer::MasterElement> fake(FakeElement::State& state)
{
    return std::make_unique<FakeElement>(state);
}

TEST(CMasterVolume, WithoutMixerEverythingIsUnavailableAndSilent)
{
    // The pointer type is spelled out to choose the constructor that takes an element, as there is
    // another that takes a device name.
    CMasterVolume volume(std::unique_ptr<mixer::MasterElement>{});
    EXPECT_FALSE(volume.HasVolumeControl());
    EXPECT_EQ(volume.GetSteps(), -1);
    EXPECT_EQ(volume.GetMinimum(), -1);
    EXPECT_EQ(volume.GetMaximum(), -1);
    EXPECT_EQ(volume.GetVolume(), -1);
    volume.SetVolume(0);
    volume.Mute();
    volume.Unmute();
    volume.SetChangeCallback([](long) { FAIL() << "no mixer, no change"; });
}

// A device that cannot be opened by name must end in the same condition as a null element: numbers
// read as -1 and writes do nothing.
TEST(CMasterVolume, UnknownDeviceGivesTheUnavailableObject)
{
    CMasterVolume volume(QStringLiteral("korvane_nonexistent"));
    EXPECT_FALSE(volume.HasVolumeControl());
    EXPECT_EQ(volume.GetMinimum(), -1);
    EXPECT_EQ(volume.GetMaximum(), -1);
    EXPECT_EQ(volume.GetVolume(), -1);
    volume.SetVolume(0);
    volume.Mute();
    volume.Unmute();
}

TEST(CMasterVolume, ReportsTheRangeAndTheFirstChannel)
{
    FakeElement::State state;
    state.range = {-20, 80};
    state.volumes = {30, 70};
    CMasterVolume volume(fake(state));
    EXPECT_TRUE(volume.HasVolumeControl());
    EXPECT_EQ(volume.GetMinimum(), -20);
    EXPECT_EQ(volume.GetMaximum(), 80);
    // Steps are maximum minus minimum, 80 - (-20) = 100, not the 101 values the range holds. The
    // volume is that of channel 0, so 30 and not the average of 50.
    EXPECT_EQ(volume.GetSteps(), 100);
    EXPECT_EQ(volume.GetVolume(), 30);
}

// Both ends of the range are accepted, and a value outside is dropped rather than clamped: 51
// leaves {7, 9} instead of setting 50. The starting volumes differ from each other and from the
// values written, so a write to either channel shows.
TEST(CMasterVolume, SetVolumeAppliesOnlyValuesWithinTheRange)
{
    struct Case {
        long value;
        bool applied;
    };
    // The range has a negative minimum so a value below it is refused as a
    // number, not wrapped around.
    const Case cases[] = {{-50, true}, {-51, false}, {50, true},  {51, false},
                          {0, true},   {-1000, false}, {1000, false}};
    for (const Case& c : cases) {
        FakeElement::State state;
        state.range = {-50, 50};
        state.volumes = {7, 9};
        CMasterVolume volume(fake(state));
        volume.SetVolume(c.value);
        const std::vector<long> expected =
            c.applied ? std::vector<long>{c.value, c.value} : std::vector<long>{7, 9};
        EXPECT_EQ(state.volumes, expected) << "value " << c.value;
    }
}

TEST(CMasterVolume, SetVolumeSetsEveryChannelAlike)
{
    FakeElement::State state;
    state.volumes = {10, 90, 45, 0, 100, 3};
    CMasterVolume volume(fake(state));
    volume.SetVolume(55);
    EXPECT_EQ(state.volumes, std::vector<long>(6, 55));
    EXPECT_EQ(volume.GetVolume(), 55);
}

// A failed read does not take the volume control away. Since -1 is returned in both situations,
// HasVolumeControl is what tells them apart.
TEST(CMasterVolume, FailedReadGivesMinusOne)
{
    FakeElement::State state;
    state.volumeReadFails = true;
    CMasterVolume volume(fake(state));
    EXPECT_TRUE(volume.HasVolumeControl());
    EXPECT_EQ(volume.GetVolume(), -1);
}

// The fake goes on answering range and volume while inactive, so the -1 results show that
// CMasterVolume itself checks isActive. Muting uses the switches and must not depend on that
// check.
TEST(CMasterVolume, DisabledVolumeStillMutesAndUnmutes)
{
    FakeElement::State state;
    state.active = false;
    CMasterVolume volume(fake(state));
    EXPECT_FALSE(volume.HasVolumeControl());
    EXPECT_EQ(volume.GetSteps(), -1);
    EXPECT_EQ(volume.GetMinimum(), -1);
    EXPECT_EQ(volume.GetMaximum(), -1);
    EXPECT_EQ(volume.GetVolume(), -1);
    volume.SetVolume(50);
    EXPECT_EQ(state.volumes, (std::vector<long>{40, 60}));

    volume.Mute();
    EXPECT_EQ(state.switches, (std::vector<bool>{false, false}));
    volume.Unmute();
    EXPECT_EQ(state.switches, (std::vector<bool>{true, true}));
}

TEST(CMasterVolume, LineWithoutVolumeStillMutes)
{
    FakeElement::State state;
    state.hasVolume = false;
    CMasterVolume volume(fake(state));
    EXPECT_FALSE(volume.HasVolumeControl());
    EXPECT_EQ(volume.GetVolume(), -1);
    volume.Mute();
    EXPECT_EQ(state.switches, (std::vector<bool>{false, false}));
}

// The writes are compared in order, so separate switches must go from channel 0 upwards. A joined
// switch needs only the write to channel 0, and the final states prove that it silenced all three.
TEST(CMasterVolume, JoinedSwitchIsWrittenOnceSeparateSwitchesPerChannel)
{
    struct Case {
        bool joined;
        std::vector<std::pair<int, bool>> muteWrites;
    };
    const Case cases[] = {
        {true, {{0, false}}},
        {false, {{0, false}, {1, false}, {2, false}}},
    };
    for (const Case& c : cases) {
        FakeElement::State state;
        state.volumes = {1, 2, 3};
        state.switches = {true, true, true};
        state.switchJoined = c.joined;
        CMasterVolume volume(fake(state));
        volume.Mute();
        EXPECT_EQ(state.switchWrites, c.muteWrites) << "joined " << c.joined;
        EXPECT_EQ(state.switches, std::vector<bool>(3, false)) << "joined " << c.joined;
    }
}

TEST(CMasterVolume, ElementWithoutSwitchIsLeftAlone)
{
    FakeElement::State state;
    state.hasSwitch = false;
    CMasterVolume volume(fake(state));
    volume.Mute();
    volume.Unmute();
    EXPECT_TRUE(state.switchWrites.empty());
}

// Unmuting selects item 0 on both channels. The switch keeps its default here, and only the item
// writes are checked.
TEST(CMasterVolume, UnmuteSelectsAnItemOnEveryChannelMuteChangesNone)
{
    FakeElement::State state;
    state.volumes = {0, 0};
    state.enumItems = 3;
    CMasterVolume volume(fake(state));

    volume.Unmute();
    EXPECT_EQ(state.enumWrites, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));

    // Cleared so that the check below sees only what Mute writes.
    state.enumWrites.clear();
    volume.Mute();
    EXPECT_TRUE(state.enumWrites.empty());
}

// The cast is unchecked, so the context given to SetChangeCallback along with this function has to
// be a std::vector<long>*.
void recordVolume(long value, void* context)
{
    static_cast<std::vector<long>*>(context)->push_back(value);
}

TEST(CMasterVolume, VolumeChangesReachTheCallbackWithItsContext)
{
    FakeElement::State state;
    CMasterVolume volume(fake(state));
    std::vector<long> reported;
    volume.SetChangeCallback(&recordVolume, &reported);
    // Stops the test here if no handler was installed, because calling an empty std::function
    // throws.
    ASSERT_TRUE(state.handler);

    // The handler passes only the kind of change, so the value must be read back from the element:
    // 25, the first channel, not 75.
    state.volumes = {25, 75};
    state.handler(MixerChange::Volume);
    state.handler(MixerChange::Other);  // the switch, not the volume
    EXPECT_EQ(reported, std::vector<long>{25});

    // When the read fails nothing is reported; a -1 must not reach the callback as if it were a
    // volume.
    state.volumeReadFails = true;
    state.handler(MixerChange::Volume);
    EXPECT_EQ(reported, std::vector<long>{25});
}

TEST(CMasterVolume, ALaterCallbackReplacesTheFirst)
{
    FakeElement::State state;
    CMasterVolume volume(fake(state));
    std::vector<long> first, second;
    volume.SetChangeCallback(&recordVolume, &first);
    volume.SetChangeCallback([&second](long value) { second.push_back(value); });
    // The value 40 comes from the default volume of channel 0.
    state.handler(MixerChange::Volume);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<long>{40});

    // A null function removes the callback. The element's handler may still fire afterwards and
    // must then do nothing.
    volume.SetChangeCallback(nullptr, nullptr);
    state.handler(MixerChange::Volume);
    EXPECT_EQ(second, std::vector<long>{40});
}

TEST(CMasterVolume, NoChangeIsReportedWithoutVolumeControl)
{
    FakeElement::State state;
    state.active = false;
    CMasterVolume volume(fake(state));
    std::vector<long> reported;
    volume.SetChangeCallback(&recordVolume, &reported);
    // Called without a check, so this also relies on the handler being installed for an inactive
    // element.
    state.handler(MixerChange::Volume);
    EXPECT_TRUE(reported.empty());
}

// The inner scope destroys the CMasterVolume while the State lives on. A handler left behind would
// call into a destroyed object at the next change.
TEST(CMasterVolume, DestructionStopsTheReports)
{
    FakeElement::State state;
    {
        CMasterVolume volume(fake(state));
        EXPECT_TRUE(state.handler);
    }
    EXPECT_FALSE(state.handler);
}

}  // namespace
