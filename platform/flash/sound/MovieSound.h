#pragma once

#include "platform/flash/player/SoundTriggers.h"
#include "platform/flash/sound/EventSoundBank.h"
#include "platform/flash/sound/SoundMixer.h"
#include "platform/flash/sound/StreamTrack.h"
#include "platform/flash/swf/SwfMovie.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>

namespace flash {

// The sound of one running movie: plays the sounds its frames, buttons and
// scripts start, the root timeline's stream and the streams of its clips,
// each in the clip that started it, under that clip's sound transform.
// The movies loaded or imported into it play their own sounds through the
// same mixer: each movie's sounds are a library of their own, read when the
// movie first sounds and let go once nothing shows it any more.
// The movie's thread triggers sounds; another thread may mix at the same time.
class MovieSound : public SoundTriggers {
public:
    using Decoding = EventSoundBank::Decoding;

    MovieSound(std::shared_ptr<const SwfMovie> movie, const DisplayTimeline& rootTimeline,
               Decoding decoding = Decoding::OnRequest);
    ~MovieSound() override;

    // Whether the movie, or a movie it loaded, has any sound to play at all.
    bool hasSounds() const;
    bool hasStream() const { return m_stream != nullptr; }

    // SoundTriggers
    void frameEntered(const DisplayObject& clip, int frame, bool jumped) override;
    void buttonTransition(const DisplayObject& button, int transition) override;
    void stopAllSounds() override;
    void ticked() override;
    void clipRemoved(const DisplayObject& clip) override;
    uint64_t startScriptSound(const DisplayObject* clip, const SoundLibrary& library, uint16_t soundId,
                              double offsetSeconds, int loops) override;
    void stopScriptSounds(const DisplayObject* clip, const SoundLibrary& library, uint16_t soundId) override;
    void setSoundTransform(const DisplayObject* clip, const SoundTransform& transform) override;
    SoundTransform soundTransform(const DisplayObject* clip) override;
    double playedMs(uint64_t voice) override;
    double durationMs(const SoundLibrary& library, uint16_t soundId) override;
    std::vector<uint64_t> takeFinishedVoices() override;

    // The root timeline stopped: its stream stops with it.
    void stopStream();

    // The next `frames` stereo samples at SoundMixer::kRate.
    void mix(int16_t* out, int frames);
    // The output dropped what it had not played: the count of samples starts again.
    void restartCount();
    // The root frame whose stream block is heard when `heard` samples of the
    // output have been heard; -1 when no stream plays then.
    int streamFrameAt(qint64 heard) const;

private:
    // The sounds of one movie: its event sounds, exports, button sounds and
    // the streams of its clips' timelines. In the mixer its sounds are known
    // by the library's number above their 16-bit ids, so two movies' ids never meet.
    struct Library {
        Library(std::shared_ptr<const SwfMovie> movie, Decoding decoding, uint32_t number);
        bool hasSounds() const { return !bank.empty() || clipsHaveStreams; }
        uint32_t keyOf(uint16_t soundId) const { return number << 16 | soundId; }

        std::shared_ptr<const SwfMovie> movie;
        uint32_t number;  // 0 for the movie's own
        EventSoundBank bank;
        std::map<QString, uint16_t> exports;
        std::map<uint16_t, ButtonSounds> buttonSounds;
        bool clipsHaveStreams = false;
        std::map<const DisplayTimeline*, std::shared_ptr<const StreamTrack>> clipTracks;
    };
    // An event sound started while the worker still decodes it: it plays once decoded.
    struct Waiting {
        uint64_t number;
        Library* library;  // kept while a sound of it waits
        uint16_t soundId;
        SoundInfo info;
        VoiceOwners owners;
    };

    Library& libraryOf(const SoundLibrary& library);
    Library& libraryOf(const DisplayObject& clip);
    void forgetUnshownLibraries();
    uint64_t start(Library& library, const SoundStart& start, VoiceOwners owners);
    void startWaiting();
    void followStream(const DisplayObject& clip, int frame, bool jumped);
    uint32_t keyOf(const DisplayObject& clip);
    VoiceOwners ownersOf(const DisplayObject& clip);
    uint32_t ownerKey(const DisplayObject* clip) { return clip ? keyOf(*clip) : SoundMixer::kWholeMovie; }
    std::shared_ptr<const StreamTrack> trackOf(Library& library, const DisplayTimeline& timeline);

    std::shared_ptr<const SwfMovie> m_movie;
    Decoding m_decoding;
    Library m_own;
    // Movies loaded or imported, by their movie; numbered 1 to 65535 in turn.
    std::map<const SwfMovie*, std::unique_ptr<Library>> m_others;
    uint32_t m_lastLibrary = 0;
    const DisplayTimeline* m_rootTimeline;
    std::shared_ptr<const StreamTrack> m_stream;
    std::map<const DisplayObject*, uint32_t> m_keys;  // clips that own sounds
    uint32_t m_lastKey = SoundMixer::kWholeMovie;
    std::map<const DisplayObject*, uint32_t> m_streamingClips;  // clips whose stream plays

    mutable std::mutex m_mutex;  // guards the mixer and the waiting sounds
    SoundMixer m_mixer;
    std::list<Waiting> m_waiting;
};

}  // namespace flash
