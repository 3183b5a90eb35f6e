#pragma once

#include "platform/mixer/MasterElement.h"

#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;
struct _snd_mixer;
struct _snd_mixer_elem;

namespace mixer {

// The master playback element of an ALSA mixer device, through ALSA's simple
// mixer interface. Changes are read from the mixer's poll descriptors by the
// event loop of the thread that opened it.
class AlsaMixer final : public MasterElement {
public:
    // Opens the mixer of the ALSA control device (on a desktop "default" is the
    // sound server's output) and finds its master playback element: the one
    // named "Master", else the first with a playback volume. Nothing when the
    // device cannot be opened or has no such element.
    static std::unique_ptr<AlsaMixer> open(const QString& device = QStringLiteral("default"));

    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;
    ~AlsaMixer() override;

    QString elementName() const;

    int channelCount() const override;
    bool hasVolume() const override;
    bool isActive() const override;
    std::optional<VolumeRange> volumeRange() const override;
    std::optional<long> volume(int channel) const override;
    bool setVolume(int channel, long value) override;
    bool hasSwitch() const override;
    bool isSwitchJoined() const override;
    bool setSwitch(int channel, bool soundOn) override;
    int enumItemCount() const override;
    bool setEnumItem(int channel, int item) override;
    void setChangeHandler(std::function<void(MixerChange)> handler) override;

private:
    AlsaMixer(_snd_mixer* mixer, _snd_mixer_elem* element);

    static int onElementEvent(_snd_mixer_elem* element, unsigned int mask);
    void watchPollDescriptors();
    void stopWatching();
    void handleEvents();
    std::vector<long> currentVolumes() const;
    bool hasChannel(int channel) const;

    _snd_mixer* m_mixer;
    _snd_mixer_elem* m_element;  // null once the device has removed it
    std::vector<int> m_channelIds;  // ALSA channel id of each channel
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
    std::function<void(MixerChange)> m_changeHandler;
    std::vector<long> m_reportedVolumes;  // the volumes as of the last report
    bool m_elementChanged = false;
};

}  // namespace mixer
