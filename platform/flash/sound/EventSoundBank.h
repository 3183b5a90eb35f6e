#pragma once

#include "platform/flash/sound/AudioDecoder.h"
#include "platform/flash/swf/SwfMovie.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace flash {

// The event sounds of a movie (DefineSound), decoded at the mixer's rate.
// Played live, a worker thread decodes them all after loading, the ones
// asked for first, so no frame waits for a long sound to decode; for an
// exact rendering they decode when first asked for, on the caller's thread.
class EventSoundBank {
public:
    enum class Decoding { OnRequest, OnWorker };

    EventSoundBank(const SwfMovie& movie, Decoding decoding);
    EventSoundBank(const EventSoundBank&) = delete;
    EventSoundBank& operator=(const EventSoundBank&) = delete;
    ~EventSoundBank();

    bool empty() const { return m_definitions.empty(); }
    bool has(uint16_t id) const { return m_definitions.count(id) > 0; }
    // Its length in milliseconds, from its sample count; -1 when it is not a sound.
    double durationMs(uint16_t id) const;
    // The decoded sound, or null while the worker has yet to decode it (it
    // then comes next). Null also for an id that is not a sound.
    std::shared_ptr<const StereoPcm> find(uint16_t id);

    static StereoPcm decode(const SoundDefinition& sound, int rate);

private:
    void run();

    std::map<uint16_t, SoundDefinition> m_definitions;
    std::mutex m_mutex;
    std::map<uint16_t, std::shared_ptr<const StereoPcm>> m_decoded;
    std::deque<uint16_t> m_queue;  // for the worker
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace flash
