#pragma once

#include "platform/flash/player/SoundTriggers.h"
#include "platform/flash/sound/EventVoice.h"
#include "platform/flash/sound/StreamVoice.h"

#include <QtGlobal>

#include <list>
#include <map>
#include <memory>
#include <optional>

namespace flash {

// The clips a voice plays in: the one that started it, then those holding
// it, by the keys its owner gave them. Sound transforms set on any of them,
// and on the whole movie (key 0), shape what it plays.
using VoiceOwners = std::vector<uint32_t>;

// Adds the playing sounds of a movie into one stereo signal at 44.1 kHz: any
// number of event sounds, the root timeline's stream and the streams of
// clips. Counts the samples it has made, so a clock of samples heard can be
// told where the root's stream was. Event sounds are known by the number
// their owner gives them (MovieSound: the movie's and the sound's).
// Not locked: its owner serialises the calls.
class SoundMixer {
public:
    static constexpr int kRate = 44100;
    // More voices than this and the oldest event sound stops.
    static constexpr size_t kMaxEventVoices = 32;
    static constexpr uint32_t kWholeMovie = 0;

    // A number for a voice to come, never 0 and never given twice.
    uint64_t newVoiceNumber() { return ++m_lastNumber; }
    // Starts the voice `number` (a new number when 0); the number, or 0 when there is nothing to play.
    uint64_t startEvent(uint32_t soundId, std::shared_ptr<const StereoPcm> pcm, const SoundInfo& info,
                        VoiceOwners owners = {}, uint64_t number = 0);
    void stopEvent(uint32_t soundId);
    // Stops the event sounds and clip streams playing in `owner` (all of them for kWholeMovie),
    // only those of sound `soundId` unless it is 0.
    void stopOwnedBy(uint32_t owner, uint32_t soundId = 0);
    bool isPlaying(uint32_t soundId) const;
    // Where in its sound voice `voice` plays, in samples; empty once it is over.
    std::optional<qint64> playedSamples(uint64_t voice) const;
    // The voices that finished by themselves since the last call, oldest first.
    std::vector<uint64_t> takeFinished();

    // Plays the root's `track` from block `block` on, in place of any root stream playing.
    void startStream(std::shared_ptr<const StreamTrack> track, int block, VoiceOwners owners = {});
    void stopStream();
    bool streamPlaying() const { return m_stream != nullptr; }
    // The stream of the clip known as `clip` (the first of `owners`).
    void startClipStream(std::shared_ptr<const StreamTrack> track, int block, VoiceOwners owners);
    void stopClipStream(uint32_t clip);
    bool clipStreamPlaying(uint32_t clip) const { return m_clipStreams.count(clip) > 0; }
    void stopAll();

    void setTransform(uint32_t owner, const SoundTransform& transform);
    SoundTransform transform(uint32_t owner) const;
    void forgetOwner(uint32_t owner);

    // Writes the next `frames` stereo samples.
    void mix(int16_t* out, int frames);
    qint64 produced() const { return m_produced; }
    // Starts the count of samples made again at 0 (the output dropped what it held).
    void restartCount();

    // Where on the root stream's time line the sample made at `produced` was
    // (its start while it is still to come); empty when no stream plays then.
    std::optional<qint64> streamPositionAt(qint64 produced) const;

private:
    struct Event {
        uint64_t number;
        VoiceOwners owners;
        EventVoice voice;
    };
    struct Stream {
        VoiceOwners owners;
        std::unique_ptr<StreamVoice> voice;
    };
    // The gains of the transforms of `owners` and of the whole movie, one after the other.
    struct Gains {
        double ll = 1, rl = 0, lr = 0, rr = 1;
        bool unity() const { return ll == 1 && rr == 1 && lr == 0 && rl == 0; }
    };
    Gains gainsOf(const VoiceOwners& owners) const;
    static bool ownedBy(const VoiceOwners& owners, uint32_t owner);
    template <typename MixVoice> void mixVoice(const VoiceOwners& owners, int frames, MixVoice&& mixInto);

    std::list<Event> m_events;
    uint64_t m_lastNumber = 0;
    std::vector<uint64_t> m_finished;
    std::unique_ptr<StreamVoice> m_stream;
    VoiceOwners m_streamOwners;
    std::map<uint32_t, Stream> m_clipStreams;
    std::map<uint32_t, SoundTransform> m_transforms;
    std::vector<int32_t> m_sum;
    std::vector<int32_t> m_voice;
    qint64 m_produced = 0;
    // The root stream that played last: where it started, in samples made, and where it ran out.
    qint64 m_streamFrom = -1;
    qint64 m_streamStart = 0;
    qint64 m_streamUntil = -1;  // -1 while it plays
};

}  // namespace flash
