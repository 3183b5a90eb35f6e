#include "platform/flash/sound/SoundMixer.h"

#include <algorithm>

namespace flash {

void SoundMixer::startEvent(uint16_t soundId, std::shared_ptr<const StereoPcm> pcm, const SoundInfo& info)
{
    if (!pcm || pcm->empty())
        return;
    if (m_events.size() >= kMaxEventVoices)
        m_events.pop_front();
    m_events.emplace_back(soundId, std::move(pcm), info);
}

void SoundMixer::stopEvent(uint16_t soundId)
{
    m_events.remove_if([soundId](const EventVoice& v) { return v.soundId() == soundId; });
}

bool SoundMixer::isPlaying(uint16_t soundId) const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [soundId](const EventVoice& v) { return v.soundId() == soundId && !v.finished(); });
}

void SoundMixer::startStream(std::shared_ptr<const StreamTrack> track, int block)
{
    m_stream = std::make_unique<StreamVoice>(std::move(track), block, kRate);
    m_streamFrom = m_produced;
    m_streamStart = m_stream->startPosition();
    m_streamUntil = -1;
}

void SoundMixer::stopStream()
{
    if (!m_stream)
        return;
    m_stream.reset();
    m_streamUntil = m_produced;
}

void SoundMixer::stopAll()
{
    m_events.clear();
    stopStream();
}

void SoundMixer::mix(int16_t* out, int frames)
{
    m_sum.assign(size_t(frames) * 2, 0);
    for (EventVoice& voice : m_events)
        voice.mixInto(m_sum.data(), frames);
    m_events.remove_if([](const EventVoice& v) { return v.finished(); });
    if (m_stream) {
        m_stream->mixInto(m_sum.data(), frames);
        if (m_stream->finished()) {
            m_stream.reset();
            m_streamUntil = m_produced + frames;
        }
    }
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
