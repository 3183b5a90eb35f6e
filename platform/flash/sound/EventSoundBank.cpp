/*
 * Collects a movie's sound definitions once, then decodes each when find() asks or ahead of time
 * in run() on the worker. The definitions do not change after the constructor, so both threads
 * read them without the lock; the mutex guards the queue, the decoded sounds and the stop flag.
 * Decoding itself runs outside the lock.
 */
#include "platform/flash/sound/EventSoundBank.h"

#include "platform/flash/sound/SoundMixer.h"

#include <algorithm>

namespace flash {

EventSoundBank::EventSoundBank(const SwfMovie& movie, Decoding decoding)
{
    for (const SwfFrame& frame : movie.frames)
        for (const SwfTag& tag : frame.tags)
            if (tag.code == TAG_DEFINE_SOUND)
                if (auto sound = readDefineSound(tag.body); sound && m_definitions.emplace(sound->id, *sound).second)
                    m_queue.push_back(sound->id);
    if (decoding == Decoding::OnWorker && !m_queue.empty())
        m_worker = std::thread([this] { run(); });
    else
        m_queue.clear();
}

EventSoundBank::~EventSoundBank()
{
    {
        // The lock must be let go before the join, as the worker needs it to finish. It looks at
        // the flag between sounds, so this waits for one decode at most.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_worker.joinable())
        m_worker.join();
}

double EventSoundBank::durationMs(uint16_t id) const
{
    const auto found = m_definitions.find(id);
    if (found == m_definitions.end() || found->second.format.sampleRate <= 0)
        return -1;
    return 1000.0 * found->second.sampleCount / found->second.format.sampleRate;
}

StereoPcm EventSoundBank::decode(const SoundDefinition& sound, int rate)
{
    StereoPcm pcm;
    AudioDecoder decoder(sound.format, rate);
    decoder.decode(sound.data, pcm);
    decoder.drain(pcm);
    if (sound.format.codec == SoundCodec::Mp3 && sound.seekSamples > 0) {
        // The doubling comes last, so the cut never falls between left and right: 1105 samples at
        // 22050 Hz are 2210 at 44100 Hz, or 4420 values.
        const size_t skip = std::min(pcm.size(), size_t(sound.seekSamples) * size_t(rate) / size_t(sound.format.sampleRate) * 2);
        pcm.erase(pcm.begin(), pcm.begin() + std::ptrdiff_t(skip));
    }
    // A sound plays as long as its sample count says, not as long as the codec's padding.
    const size_t declared = size_t(double(sound.sampleCount) * rate / sound.format.sampleRate + 0.5) * 2;
    if (sound.sampleCount > 0 && pcm.size() > declared)
        pcm.resize(declared);
    return pcm;
}

std::shared_ptr<const StereoPcm> EventSoundBank::find(uint16_t id)
{
    const auto definition = m_definitions.find(id);
    if (definition == m_definitions.end())
        return nullptr;
    std::unique_lock lock(m_mutex);
    if (auto found = m_decoded.find(id); found != m_decoded.end())
        return found->second;
    if (m_worker.joinable()) {
        // Wanted now: the worker takes it next.
        const auto queued = std::find(m_queue.begin(), m_queue.end(), id);
        // A sound being decoded right now is in neither the queue nor the results; it just gives
        // null until it is done.
        if (queued != m_queue.end()) {
            m_queue.erase(queued);
            m_queue.push_front(id);
        }
        return nullptr;
    }
    lock.unlock();
    auto pcm = std::make_shared<const StereoPcm>(decode(definition->second, SoundMixer::kRate));
    lock.lock();
    m_decoded.emplace(id, pcm);
    return pcm;
}

void EventSoundBank::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping && !m_queue.empty()) {
        const uint16_t id = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        auto pcm = std::make_shared<const StereoPcm>(decode(m_definitions.at(id), SoundMixer::kRate));
        lock.lock();
        m_decoded.emplace(id, std::move(pcm));
    }
}

}  // namespace flash
