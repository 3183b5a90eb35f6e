/*
 * Wraps one playback element of an ALSA mixer and reports its changes through Qt's event loop.
 * Opening picks the element and fixes the list of its channels; callers then use indexes into that
 * list, which are turned into ALSA channel ids at each call. Socket notifiers on the mixer's
 * descriptors drive event handling, which calls the change handler. Once ALSA removes the element,
 * its pointer is null and the accessors answer with empty, zero or false.
 */
#include "platform/mixer/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <QSocketNotifier>

#include <poll.h>

namespace mixer {

namespace {

// Closes the mixer on the early returns of open; after that, AlsaMixer's destructor does it.
struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

bool isNamed(snd_mixer_elem_t* element, const char* name)
{
    return qstrcmp(snd_mixer_selem_get_name(element), name) == 0;
}

// An element named Master wins wherever it stands in the list, even if it has only a switch.
// Otherwise the first element with a playback volume is taken; null means there is neither.
snd_mixer_elem_t* findMasterElement(snd_mixer_t* mixer)
{
    snd_mixer_elem_t* firstWithVolume = nullptr;
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element;
         element = snd_mixer_elem_next(element)) {
        const bool playback = snd_mixer_selem_has_playback_volume(element)
                              || snd_mixer_selem_has_playback_switch(element);
        if (playback && isNamed(element, "Master"))
            return element;
        if (!firstWithVolume && snd_mixer_selem_has_playback_volume(element))
            firstWithVolume = element;
    }
    return firstWithVolume;
}

// The position in this list is the channel number callers use. It is never empty: an element that
// reports no playback channel gets the mono id, so channel 0 exists.
std::vector<int> playbackChannelIds(snd_mixer_elem_t* element)
{
    if (snd_mixer_selem_is_playback_mono(element))
        return {SND_MIXER_SCHN_MONO};
    std::vector<int> ids;
    for (int id = 0; id <= SND_MIXER_SCHN_LAST; ++id) {
        if (snd_mixer_selem_has_playback_channel(element, snd_mixer_selem_channel_id_t(id)))
            ids.push_back(id);
    }
    if (ids.empty())
        ids.push_back(SND_MIXER_SCHN_MONO);
    return ids;
}

}  // namespace

std::unique_ptr<AlsaMixer> AlsaMixer::open(const QString& device)
{
    snd_mixer_t* opened = nullptr;
    if (snd_mixer_open(&opened, 0) < 0)
        return nullptr;
    MixerHandle mixer(opened);
    const QByteArray deviceName = device.toLocal8Bit();
    // The order matters: the card is attached and the simple element class registered before
    // loading, which fills the list searched below.
    if (snd_mixer_attach(mixer.get(), deviceName.constData()) < 0
        || snd_mixer_selem_register(mixer.get(), nullptr, nullptr) < 0
        || snd_mixer_load(mixer.get()) < 0)
        return nullptr;
    snd_mixer_elem_t* element = findMasterElement(mixer.get());
    if (!element)
        return nullptr;
    // Ownership passes to the new object here, so the handle must let go of the mixer.
    return std::unique_ptr<AlsaMixer>(new AlsaMixer(mixer.release(), element));
}

AlsaMixer::AlsaMixer(snd_mixer_t* mixer, snd_mixer_elem_t* element)
    : m_mixer(mixer)
    , m_element(element)
    , m_channelIds(playbackChannelIds(element))
{
    // The private pointer is set before the callback that reads it. ALSA keeps this address, so
    // the object must stay where it is.
    snd_mixer_elem_set_callback_private(m_element, this);
    snd_mixer_elem_set_callback(m_element, &AlsaMixer::onElementEvent);
    // Taken before watching starts, so the first event has values to be compared with.
    m_reportedVolumes = currentVolumes();
    watchPollDescriptors();
}

AlsaMixer::~AlsaMixer()
{
    // The notifiers go first because they watch descriptors that closing the mixer shuts. The
    // callback is then cleared so that closing can't call back into an object being destroyed.
    stopWatching();
    if (m_element)
        snd_mixer_elem_set_callback(m_element, nullptr);
    snd_mixer_close(m_mixer);
}

QString AlsaMixer::elementName() const
{
    return m_element ? QString::fromLocal8Bit(snd_mixer_selem_get_name(m_element)) : QString();
}

int AlsaMixer::channelCount() const
{
    return m_element ? int(m_channelIds.size()) : 0;
}

bool AlsaMixer::hasChannel(int channel) const
{
    return m_element && channel >= 0 && channel < int(m_channelIds.size());
}

bool AlsaMixer::hasVolume() const
{
    return m_element && snd_mixer_selem_has_playback_volume(m_element);
}

bool AlsaMixer::isActive() const
{
    return m_element && snd_mixer_selem_is_active(m_element);
}

std::optional<VolumeRange> AlsaMixer::volumeRange() const
{
    VolumeRange range;
    if (!hasVolume()
        || snd_mixer_selem_get_playback_volume_range(m_element, &range.minimum, &range.maximum) < 0)
        return std::nullopt;
    return range;
}

std::optional<long> AlsaMixer::volume(int channel) const
{
    long value = 0;
    // The channel is checked before it is used as an index; the short-circuit keeps a bad number
    // away from m_channelIds.
    if (!hasChannel(channel) || !hasVolume()
        || snd_mixer_selem_get_playback_volume(
               m_element, snd_mixer_selem_channel_id_t(m_channelIds[channel]), &value) < 0)
        return std::nullopt;
    return value;
}

bool AlsaMixer::setVolume(int channel, long value)
{
    return hasChannel(channel) && hasVolume()
           && snd_mixer_selem_set_playback_volume(
                  m_element, snd_mixer_selem_channel_id_t(m_channelIds[channel]), value) >= 0;
}

bool AlsaMixer::hasSwitch() const
{
    return m_element && snd_mixer_selem_has_playback_switch(m_element);
}

bool AlsaMixer::isSwitchJoined() const
{
    return hasSwitch() && snd_mixer_selem_has_playback_switch_joined(m_element);
}

bool AlsaMixer::setSwitch(int channel, bool soundOn)
{
    return hasChannel(channel) && hasSwitch()
           && snd_mixer_selem_set_playback_switch(
                  m_element, snd_mixer_selem_channel_id_t(m_channelIds[channel]), soundOn ? 1 : 0)
                  >= 0;
}

int AlsaMixer::enumItemCount() const
{
    if (!m_element || !snd_mixer_selem_is_enumerated(m_element))
        return 0;
    // ALSA reports errors as negative numbers, which become 0 items here, so setEnumItem then
    // rejects every item.
    return std::max(0, snd_mixer_selem_get_enum_items(m_element));
}

bool AlsaMixer::setEnumItem(int channel, int item)
{
    return hasChannel(channel) && item >= 0 && item < enumItemCount()
           && snd_mixer_selem_set_enum_item(
                  m_element, snd_mixer_selem_channel_id_t(m_channelIds[channel]), unsigned(item))
                  >= 0;
}

void AlsaMixer::setChangeHandler(std::function<void(MixerChange)> handler)
{
    m_changeHandler = std::move(handler);
}

std::vector<long> AlsaMixer::currentVolumes() const
{
    std::vector<long> volumes;
    // A channel that can't be read is recorded as -1 rather than left out, so each entry stays at
    // its channel's index.
    for (int channel = 0; channel < channelCount(); ++channel)
        volumes.push_back(volume(channel).value_or(-1));
    return volumes;
}

void AlsaMixer::watchPollDescriptors()
{
    const int count = snd_mixer_poll_descriptors_count(m_mixer);
    if (count <= 0)
        return;
    std::vector<pollfd> descriptors(count);
    const int filled = snd_mixer_poll_descriptors(m_mixer, descriptors.data(), unsigned(count));
    for (int i = 0; i < filled; ++i) {
        const pollfd& descriptor = descriptors[i];
        // QSocketNotifier watches one kind of event, so a descriptor polled for both reading and
        // writing gets two notifiers.
        for (const auto& [events, type] :
             {std::pair{POLLIN, QSocketNotifier::Read}, std::pair{POLLOUT, QSocketNotifier::Write}}) {
            if (!(descriptor.events & events))
                continue;
            auto notifier = std::make_unique<QSocketNotifier>(descriptor.fd, type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                             [this] { handleEvents(); });
            m_notifiers.push_back(std::move(notifier));
        }
    }
}

void AlsaMixer::stopWatching()
{
    for (auto& notifier : m_notifiers)
        notifier->setEnabled(false);
    m_notifiers.clear();
}

int AlsaMixer::onElementEvent(snd_mixer_elem_t* element, unsigned int mask)
{
    auto* self = static_cast<AlsaMixer*>(snd_mixer_elem_get_callback_private(element));
    if (!self)
        return 0;
    // The remove mask has all bits set, so it is compared as a whole; testing it with & would
    // match any other event too. The element must not be used after this, hence the null.
    if (mask == SND_CTL_EVENT_MASK_REMOVE)
        self->m_element = nullptr;
    self->m_elementChanged = true;
    return 0;
}

// The element's callback only marks the change; the report is made once
// ALSA has finished handling the events, so a handler may use the mixer.
void AlsaMixer::handleEvents()
{
    // Cleared first because snd_mixer_handle_events runs onElementEvent before it returns, and the
    // flag is then read below.
    m_elementChanged = false;
    // On failure the notifiers are only disabled, not deleted, since one of them is delivering the
    // signal that led here.
    if (snd_mixer_handle_events(m_mixer) < 0) {
        // The device is gone or broken; its descriptors would wake us forever.
        for (auto& notifier : m_notifiers)
            notifier->setEnabled(false);
    }
    if (!m_elementChanged)
        return;
    // Volumes are compared as a list to classify the change: from 40, 40 to 40, 35 is Volume,
    // while a mute that leaves both at 40 is Other. Losing the element empties the list, which
    // also counts as Volume.
    std::vector<long> volumes = currentVolumes();
    const MixerChange change =
        volumes != m_reportedVolumes ? MixerChange::Volume : MixerChange::Other;
    // Stored before the handler runs, so events handled from inside it are compared with the new
    // values.
    m_reportedVolumes = std::move(volumes);
    if (m_changeHandler)
        m_changeHandler(change);
}

}  // namespace mixer
