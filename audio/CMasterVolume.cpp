#include "audio/CMasterVolume.h"

#include "platform/mixer/AlsaMixer.h"

CMasterVolume::CMasterVolume()
    : CMasterVolume(mixer::AlsaMixer::open())
{
}

CMasterVolume::CMasterVolume(const QString& device)
    : CMasterVolume(mixer::AlsaMixer::open(device))
{
}

CMasterVolume::CMasterVolume(std::unique_ptr<mixer::MasterElement> element)
    : m_element(std::move(element))
{
    if (!m_element)
        return;
    LookUpLine();
    m_element->setChangeHandler([this](mixer::MixerChange change) { OnMixerChange(change); });
}

CMasterVolume::~CMasterVolume()
{
    if (m_element)
        m_element->setChangeHandler({});
}

// The master element is the line; its playback volume is the volume control,
// usable while the element is active.
void CMasterVolume::LookUpLine()
{
    m_volumeAvailable = m_element->hasVolume() && m_element->isActive();
    m_channelCount = m_element->channelCount();
    if (const auto range = m_element->volumeRange()) {
        m_minimum = range->minimum;
        m_maximum = range->maximum;
        m_steps = range->maximum - range->minimum;
    }
}

bool CMasterVolume::HasVolumeControl() const
{
    return m_volumeAvailable;
}

void CMasterVolume::Unmute()
{
    SetMuteState(true);
}

void CMasterVolume::Mute()
{
    SetMuteState(false);
}

// The playback switch is the mute control (switch off = muted); the
// enumerated items are the list control, whose items are all selected on
// unmute and all deselected on mute. An ALSA enumerated element holds exactly
// one item per channel, so unmuting selects each channel's first item and
// muting, which selects none, leaves the items as they are.
void CMasterVolume::SetMuteState(bool soundOn)
{
    if (!m_element)
        return;
    const int lineChannels = m_element->channelCount();
    if (lineChannels <= 0)
        return;

    if (m_element->hasSwitch()) {
        const int channels = m_element->isSwitchJoined() ? 1 : lineChannels;
        for (int channel = 0; channel < channels; ++channel)
            m_element->setSwitch(channel, soundOn);
    }

    if (soundOn && m_element->enumItemCount() > 0) {
        for (int channel = 0; channel < lineChannels; ++channel)
            m_element->setEnumItem(channel, 0);
    }
}

long CMasterVolume::GetSteps() const
{
    return m_volumeAvailable ? m_steps : -1;
}

long CMasterVolume::GetMinimum() const
{
    return m_volumeAvailable ? m_minimum : -1;
}

long CMasterVolume::GetMaximum() const
{
    return m_volumeAvailable ? m_maximum : -1;
}

long CMasterVolume::GetVolume() const
{
    if (!m_volumeAvailable)
        return -1;
    return m_element->volume(0).value_or(-1);
}

void CMasterVolume::SetVolume(long value)
{
    if (!m_volumeAvailable || value < m_minimum || value > m_maximum)
        return;
    for (int channel = 0; channel < m_channelCount; ++channel)
        m_element->setVolume(channel, value);
}

void CMasterVolume::SetChangeCallback(ChangeCallback callback, void* context)
{
    if (!callback) {
        m_changeCallback = nullptr;
        return;
    }
    m_changeCallback = [callback, context](long volume) { callback(volume, context); };
}

void CMasterVolume::SetChangeCallback(std::function<void(long volume)> callback)
{
    m_changeCallback = std::move(callback);
}

// Only volume changes are reported; a change of the switch is not.
void CMasterVolume::OnMixerChange(mixer::MixerChange change)
{
    if (change != mixer::MixerChange::Volume)
        return;
    const long volume = GetVolume();
    if (volume != -1 && m_changeCallback)
        m_changeCallback(volume);
}
