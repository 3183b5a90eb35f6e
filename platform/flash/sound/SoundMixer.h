#pragma once

#include "platform/flash/sound/EventVoice.h"
#include "platform/flash/sound/StreamVoice.h"

#include <QtGlobal>

#include <list>
#include <memory>
#include <optional>

namespace flash {

// Adds the playing sounds of a movie into one stereo signal at 44.1 kHz: any
// number of event sounds and the root timeline's stream. Counts the samples
// it has made, so a clock of samples heard can be told where the stream was.
// Not locked: its owner serialises the calls.
class SoundMixer {
public:
    static constexpr int kRate = 44100;
    // More voices than this and the oldest event sound stops.
    static constexpr size_t kMaxEventVoices = 32;

    void startEvent(uint16_t soundId, std::shared_ptr<const StereoPcm> pcm, const SoundInfo& info);
    void stopEvent(uint16_t soundId);
    bool isPlaying(uint16_t soundId) const;

    // Plays `track` from block `block` on, in place of any stream playing.
    void startStream(std::shared_ptr<const StreamTrack> track, int block);
    void stopStream();
    bool streamPlaying() const { return m_stream != nullptr; }
    void stopAll();

    // Writes the next `frames` stereo samples.
    void mix(int16_t* out, int frames);
    qint64 produced() const { return m_produced; }
    // Starts the count of samples made again at 0 (the output dropped what it held).
    void restartCount();

    // Where on the stream's time line the sample made at `produced` was (its
    // start while it is still to come); empty when no stream plays then.
    std::optional<qint64> streamPositionAt(qint64 produced) const;

private:
    std::list<EventVoice> m_events;
    std::unique_ptr<StreamVoice> m_stream;
    std::vector<int32_t> m_sum;
    qint64 m_produced = 0;
    // The stream that played last: where it started, in samples made, and where it ran out.
    qint64 m_streamFrom = -1;
    qint64 m_streamStart = 0;
    qint64 m_streamUntil = -1;  // -1 while it plays
};

}  // namespace flash
