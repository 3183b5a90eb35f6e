#pragma once

#include <functional>
#include <optional>

namespace mixer {

struct VolumeRange {
    long minimum = 0;
    long maximum = 0;
};

// What changed in the master element when the mixer reports a change.
enum class MixerChange {
    Volume,  // the playback volume of at least one channel
    Other,   // anything else: the switch, the enumerated item, the element's state
};

// The master playback element of an output mixer: its playback channels, the
// volume of each, the playback switch (on = sound plays) and, on elements that
// have one, an enumerated item per channel. Channels are numbered from 0.
class MasterElement {
public:
    virtual ~MasterElement() = default;

    virtual int channelCount() const = 0;

    virtual bool hasVolume() const = 0;
    // False while the element is inactive (the driver has disabled it).
    virtual bool isActive() const = 0;
    virtual std::optional<VolumeRange> volumeRange() const = 0;
    virtual std::optional<long> volume(int channel) const = 0;
    virtual bool setVolume(int channel, long value) = 0;

    virtual bool hasSwitch() const = 0;
    // True when one switch serves every channel.
    virtual bool isSwitchJoined() const = 0;
    virtual bool setSwitch(int channel, bool soundOn) = 0;

    // Number of enumerated items; 0 when the element is not enumerated.
    virtual int enumItemCount() const = 0;
    virtual bool setEnumItem(int channel, int item) = 0;

    // Called on the thread that owns the element whenever the mixer reports
    // a change of it, whoever made the change.
    virtual void setChangeHandler(std::function<void(MixerChange)> handler) = 0;
};

}  // namespace mixer
