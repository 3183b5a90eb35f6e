/*
 * Each mix call sums event voices, clip streams and the root stream into 32-bit samples, then
 * clips them to 16 bits. Every voice carries its list of owner keys, and the transforms stored
 * under those keys are looked up anew for each block, so a changed transform reaches voices
 * already playing. Voices that run out are removed after the block holding their last samples. The
 * count of samples made advances at the end of mix, and the root stream's start and end are kept
 * against that count.
 */
#include "platform/flash/sound/SoundMixer.h"

#include <algorithm>

namespace flash {

uint64_t SoundMixer::startEvent(uint32_t soundId, std::shared_ptr<const StereoPcm> pcm, const SoundInfo& info,
                                VoiceOwners owners, uint64_t number)
{
    if (!pcm || pcm->empty())
        return 0;
    // The voice dropped here doesn't go into m_finished, which only mix fills; the same holds for
    // voices that are stopped.
    if (m_events.size() >= kMaxEventVoices)
        m_events.pop_front();
    if (number == 0)
        number = newVoiceNumber();
    m_events.push_back({number, std::move(owners), EventVoice(soundId, std::move(pcm), info)});
    return number;
}

void SoundMixer::stopEvent(uint32_t soundId)
{
    m_events.remove_if([soundId](const Event& e) { return e.voice.soundId() == soundId; });
}

bool SoundMixer::ownedBy(const VoiceOwners& owners, uint32_t owner)
{
    return owner == kWholeMovie || std::find(owners.begin(), owners.end(), owner) != owners.end();
}

void SoundMixer::stopOwnedBy(uint32_t owner, uint32_t soundId)
{
    m_events.remove_if([&](const Event& e) {
        return ownedBy(e.owners, owner) && (soundId == 0 || e.voice.soundId() == soundId);
    });
    // A call for one sound id ends here and leaves the streams playing, since they have no sound
    // id to match.
    if (soundId != 0)
        return;
    std::erase_if(m_clipStreams, [&](const auto& entry) { return ownedBy(entry.second.owners, owner); });
    if (m_stream && ownedBy(m_streamOwners, owner))
        stopStream();
}

bool SoundMixer::isPlaying(uint32_t soundId) const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [soundId](const Event& e) { return e.voice.soundId() == soundId && !e.voice.finished(); });
}

std::optional<qint64> SoundMixer::playedSamples(uint64_t voice) const
{
    for (const Event& e : m_events)
        if (e.number == voice)
            return e.voice.position();
    return std::nullopt;
}

std::vector<uint64_t> SoundMixer::takeFinished()
{
    return std::exchange(m_finished, {});
}

void SoundMixer::startStream(std::shared_ptr<const StreamTrack> track, int block, VoiceOwners owners)
{
    m_stream = std::make_unique<StreamVoice>(std::move(track), block, kRate);
    m_streamOwners = std::move(owners);
    // The stream's first sample will be the next one made, so the current count marks where it
    // begins.
    m_streamFrom = m_produced;
    m_streamStart = m_stream->startPosition();
    m_streamUntil = -1;
}

void SoundMixer::stopStream()
{
    if (!m_stream)
        return;
    m_stream.reset();
    // Samples made before this point may still be unheard, so the start is kept and
    // streamPositionAt can go on answering for them.
    m_streamUntil = m_produced;
}

void SoundMixer::startClipStream(std::shared_ptr<const StreamTrack> track, int block, VoiceOwners owners)
{
    if (owners.empty())
        return;
    // The key is read before the list is moved from. A stream already playing under it is
    // replaced.
    const uint32_t clip = owners.front();
    m_clipStreams[clip] = Stream{std::move(owners), std::make_unique<StreamVoice>(std::move(track), block, kRate)};
}

void SoundMixer::stopClipStream(uint32_t clip)
{
    m_clipStreams.erase(clip);
}

void SoundMixer::stopAll()
{
    m_events.clear();
    m_clipStreams.clear();
    stopStream();
}

void SoundMixer::setTransform(uint32_t owner, const SoundTransform& transform)
{
    m_transforms[owner] = transform;
}

SoundTransform SoundMixer::transform(uint32_t owner) const
{
    const auto found = m_transforms.find(owner);
    return found == m_transforms.end() ? SoundTransform{} : found->second;
}

// Event sounds of this owner play on, now without its transform.
void SoundMixer::forgetOwner(uint32_t owner)
{
    m_transforms.erase(owner);
    m_clipStreams.erase(owner);
}

SoundMixer::Gains SoundMixer::gainsOf(const VoiceOwners& owners) const
{
    // Starts from the identity and multiplies in one 2x2 matrix per transform, the starting clip
    // first and the whole movie last. Two nested clips at volume 50 with straight channels give ll
    // = 0.5, then 0.5 * 0.5 = 0.25. Owners without a stored transform change nothing.
    Gains gains;
    auto apply = [&gains](const SoundTransform& t) {
        const double v = t.volume / 100.0;
        const double ll = v * t.leftToLeft / 100, rl = v * t.rightToLeft / 100;
        const double lr = v * t.leftToRight / 100, rr = v * t.rightToRight / 100;
        gains = {ll * gains.ll + rl * gains.lr, ll * gains.rl + rl * gains.rr,
                 lr * gains.ll + rr * gains.lr, lr * gains.rl + rr * gains.rr};
    };
    for (uint32_t owner : owners)
        if (auto found = m_transforms.find(owner); found != m_transforms.end())
            apply(found->second);
    if (auto whole = m_transforms.find(kWholeMovie); whole != m_transforms.end())
        apply(whole->second);
    return gains;
}

// Adds what `mixInto` makes into the sum, through the gains of its owners.
template <typename MixVoice>
void SoundMixer::mixVoice(const VoiceOwners& owners, int frames, MixVoice&& mixInto)
{
    const Gains gains = gainsOf(owners);
    if (gains.unity()) {
        mixInto(m_sum.data());
        return;
    }
    // Voices add to what is in the buffer, so the scratch buffer must be zeroed before each use.
    m_voice.assign(size_t(frames) * 2, 0);
    mixInto(m_voice.data());
    for (size_t i = 0; i < size_t(frames); ++i) {
        const double left = m_voice[2 * i], right = m_voice[2 * i + 1];
        m_sum[2 * i] += int32_t(gains.ll * left + gains.rl * right);
        m_sum[2 * i + 1] += int32_t(gains.lr * left + gains.rr * right);
    }
}

void SoundMixer::mix(int16_t* out, int frames)
{
    m_sum.assign(size_t(frames) * 2, 0);
    for (Event& e : m_events)
        mixVoice(e.owners, frames, [&](int32_t* into) { e.voice.mixInto(into, frames); });
    m_events.remove_if([this](const Event& e) {
        if (e.voice.finished())
            m_finished.push_back(e.number);
        return e.voice.finished();
    });
    for (auto& entry : m_clipStreams) {
        auto& stream = entry.second;  // clang 14 cannot capture a structured binding
        mixVoice(stream.owners, frames, [&](int32_t* into) { stream.voice->mixInto(into, frames); });
    }
    std::erase_if(m_clipStreams, [](const auto& entry) { return entry.second.voice->finished(); });
    if (m_stream) {
        mixVoice(m_streamOwners, frames, [&](int32_t* into) { m_stream->mixInto(into, frames); });
        if (m_stream->finished()) {
            m_stream.reset();
            // m_produced hasn't advanced yet, so the end of this block is the count plus `frames`.
            m_streamUntil = m_produced + frames;
        }
    }
    // Clipping waits until everything is summed: 30000 + 10000 - 5000 gives 35000 and is written
    // as 32767.
    for (size_t i = 0; i < m_sum.size(); ++i)
        out[i] = int16_t(std::clamp<int32_t>(m_sum[i], -32768, 32767));
    m_produced += frames;
}

void SoundMixer::restartCount()
{
    if (m_streamFrom >= 0) {
        // The stream goes on from where the output's last sample left it.
        m_streamStart += m_produced - m_streamFrom;
        m_streamFrom = 0;
        if (m_streamUntil >= 0)
            m_streamFrom = -1;
    }
    m_produced = 0;
}

std::optional<qint64> SoundMixer::streamPositionAt(qint64 produced) const
{
    if (m_streamFrom < 0 || (m_streamUntil >= 0 && produced >= m_streamUntil))
        return std::nullopt;
    // Before its first sample is heard, the stream waits at its start.
    return m_streamStart + std::max<qint64>(produced - m_streamFrom, 0);
}

}  // namespace flash
