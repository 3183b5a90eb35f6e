#pragma once

#include "platform/flash/player/SoundTriggers.h"
#include "platform/flash/sound/SoundMixer.h"
#include "platform/flash/sound/StreamTrack.h"
#include "platform/flash/swf/SwfMovie.h"

#include <map>
#include <memory>
#include <mutex>

namespace flash {

// The sound of one running movie: finds the sounds its frames and buttons
// start, decodes each once, and mixes them with the root timeline's stream.
// The movie's thread triggers sounds; another thread may mix at the same time.
class MovieSound : public SoundTriggers {
public:
    MovieSound(std::shared_ptr<const SwfMovie> movie, const DisplayTimeline& rootTimeline);

    // Whether the movie has any sound to play at all.
    bool hasSounds() const { return !m_definitions.empty() || m_stream; }
    bool hasStream() const { return m_stream != nullptr; }

    // SoundTriggers
    void frameEntered(const DisplayObject& clip, int frame, bool jumped) override;
    void buttonTransition(uint16_t buttonId, int transition) override;
    void stopAllSounds() override;

    // The root timeline stopped: its stream stops with it.
    void stopStream();

    // The next `frames` stereo samples at SoundMixer::kRate.
    void mix(int16_t* out, int frames);
    // The output dropped what it had not played: the count of samples starts again.
    void restartCount();
    // The root frame whose stream block is heard when `heard` samples of the
    // output have been heard; -1 when no stream plays then.
    int streamFrameAt(qint64 heard) const;

    // The sound `id` decoded at the mixer's rate; null when it is not a sound.
    std::shared_ptr<const StereoPcm> decoded(uint16_t id);
    static StereoPcm decode(const SoundDefinition& sound, int rate);

private:
    void start(const SoundStart& start);

    std::shared_ptr<const SwfMovie> m_movie;
    std::map<uint16_t, SoundDefinition> m_definitions;
    std::map<uint16_t, ButtonSounds> m_buttonSounds;
    std::map<uint16_t, std::shared_ptr<const StereoPcm>> m_decoded;
    std::shared_ptr<const StreamTrack> m_stream;
    mutable std::mutex m_mutex;  // guards the mixer
    SoundMixer m_mixer;
};

}  // namespace flash
