/*
 * Connects the timelines, buttons and scripts of a movie to one mixer. Each movie that brings
 * sounds has a Library, and start() is the common way in for event sounds: it finds the sound,
 * then starts a voice or, while the sound is still being decoded, puts it in m_waiting. mix()
 * starts those waiting as soon as their samples are there. Streams go through followStream()
 * instead. m_mutex guards the mixer and the waiting list, while clip keys tie voices and streams
 * to the clips that own them.
 */
#include "platform/flash/sound/MovieSound.h"

#include "platform/flash/player/DisplayObject.h"
#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/Exports.h"

#include <algorithm>

namespace flash {

namespace {

constexpr uint16_t TAG_DEFINE_SPRITE = 39;

// Whether a sprite of the movie has a stream of its own, read from the tag
// headers inside the sprites without decoding their timelines.
bool spritesHaveStreams(const SwfMovie& movie)
{
    for (const SwfFrame& frame : movie.frames) {
        for (const SwfTag& tag : frame.tags) {
            if (tag.code != TAG_DEFINE_SPRITE)
                continue;
            const std::vector<uint8_t>& body = tag.body;
            // The tags of a sprite begin after its id and frame count, two bytes each.
            for (size_t at = 4; at + 2 <= body.size();) {
                const uint16_t header = uint16_t(body[at] | (body[at + 1] << 8));
                // The upper ten bits are the code and the lower six the length: the bytes BF 04
                // make 0x04BF, which is code 18 and length 63, the mark that a four-byte length
                // follows.
                const uint16_t code = header >> 6;
                size_t length = header & 0x3F;
                at += 2;
                if (length == 0x3F) {
                    if (at + 4 > body.size())
                        break;
                    length = size_t(body[at]) | size_t(body[at + 1]) << 8 | size_t(body[at + 2]) << 16 |
                             size_t(body[at + 3]) << 24;
                    at += 4;
                }
                if (code == TAG_SOUND_STREAM_HEAD || code == TAG_SOUND_STREAM_HEAD2)
                    return true;
                // `at` is never past the end here, so the subtraction cannot wrap, whereas adding
                // a huge length to `at` might. The break leaves this sprite only; the next ones
                // are still searched.
                if (code == 0 || length > body.size() - at)
                    break;
                at += length;
            }
        }
    }
    return false;
}

}  // namespace

// The parameter hides the member of the same name and is empty once moved from, so everything
// after it reads this->movie.
MovieSound::Library::Library(std::shared_ptr<const SwfMovie> movie, Decoding decoding, uint32_t number)
    : movie(std::move(movie)),
      number(number),
      bank(*this->movie, decoding),
      exports(readExports(*this->movie, true)),
      clipsHaveStreams(spritesHaveStreams(*this->movie))
{
    for (const SwfFrame& frame : this->movie->frames)
        for (const SwfTag& tag : frame.tags)
            if (tag.code == TAG_DEFINE_BUTTON_SOUND)
                if (auto sounds = readDefineButtonSound(tag.body))
                    buttonSounds.emplace(sounds->buttonId, *sounds);
}

MovieSound::MovieSound(std::shared_ptr<const SwfMovie> movie, const DisplayTimeline& rootTimeline, Decoding decoding)
    : m_movie(std::move(movie)),
      m_decoding(decoding),
      m_own(m_movie, decoding, 0),
      m_rootTimeline(&rootTimeline),
      m_stream(StreamTrack::of(rootTimeline, m_movie->header.frameRate, SoundMixer::kRate))
{
}

MovieSound::~MovieSound() = default;

bool MovieSound::hasSounds() const
{
    return m_own.hasSounds() || m_stream ||
           std::any_of(m_others.begin(), m_others.end(), [](const auto& other) { return other.second->hasSounds(); });
}

MovieSound::Library& MovieSound::libraryOf(const SoundLibrary& library)
{
    if (!library || library->movie() == m_movie)
        return m_own;
    // Found by the movie itself, so clips of the same movie share one library. The map holds
    // pointers, so a reference handed out stays good while other libraries are added.
    std::unique_ptr<Library>& found = m_others[library->movie().get()];
    if (!found) {
        // Runs from 1 to 65535 and then from 1 again, as 65535 % 65535 + 1 is 1; 0 stays with the
        // movie's own library.
        m_lastLibrary = m_lastLibrary % 0xFFFF + 1;
        found = std::make_unique<Library>(library->movie(), m_decoding, m_lastLibrary);
    }
    return *found;
}

MovieSound::Library& MovieSound::libraryOf(const DisplayObject& clip)
{
    return libraryOf(clip.characters);
}

// A library whose movie nothing else holds any more goes; the voices it
// started play on, as they hold their own samples.
void MovieSound::forgetUnshownLibraries()
{
    std::vector<std::unique_ptr<Library>> gone;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_others.begin(); it != m_others.end();) {
            const Library* library = it->second.get();
            // A waiting sound points at its library without owning it, so the library must stay
            // until that sound has started or been dropped.
            const bool waitedFor = std::any_of(m_waiting.begin(), m_waiting.end(),
                                               [library](const Waiting& w) { return w.library == library; });
            if (library->movie.use_count() > 1 || waitedFor) {
                ++it;
                continue;
            }
            gone.push_back(std::move(it->second));
            it = m_others.erase(it);
        }
    }
    // Freed outside the lock: a decoder still at work finishes its sound first, and the mixing goes on meanwhile.
}

uint32_t MovieSound::keyOf(const DisplayObject& clip)
{
    // A clip keeps its number until clipRemoved(). Numbers count upwards, so a later clip at the
    // same address does not get the key of the one before it.
    const auto [at, added] = m_keys.emplace(&clip, m_lastKey + 1);
    if (added)
        ++m_lastKey;
    return at->second;
}

VoiceOwners MovieSound::ownersOf(const DisplayObject& clip)
{
    VoiceOwners owners;
    // The clip itself comes first and its outermost parent last. followStream() relies on the
    // first, and stopping the sounds of a parent finds those of the clips inside it through the
    // rest.
    for (const DisplayObject* o = &clip; o; o = o->parent)
        owners.push_back(keyOf(*o));
    return owners;
}

std::shared_ptr<const StreamTrack> MovieSound::trackOf(Library& library, const DisplayTimeline& timeline)
{
    // The result is kept even when it is null, so a timeline is examined only once. The frame rate
    // is that of the main movie, also for timelines from another library.
    const auto [at, added] = library.clipTracks.emplace(&timeline, nullptr);
    if (added)
        at->second = StreamTrack::of(timeline, m_movie->header.frameRate, SoundMixer::kRate);
    return at->second;
}

// Returns the voice's number, or 0 when nothing starts: the sound is unknown, the cue is one that
// stops it, or it may not play twice at once.
uint64_t MovieSound::start(Library& library, const SoundStart& start, VoiceOwners owners)
{
    uint16_t id = start.soundId;
    if (id == 0 && !start.className.isEmpty()) {
        const auto exported = library.exports.find(start.className.toLower());
        id = exported == library.exports.end() ? 0 : exported->second;
    }
    if (!library.bank.has(id))
        return 0;
    const uint32_t key = library.keyOf(id);
    auto sameSound = [&](const Waiting& w) { return w.library == &library && w.soundId == id; };
    if (start.info.syncStop) {
        std::lock_guard lock(m_mutex);
        m_mixer.stopEvent(key);
        // A sound still waiting must go too, or it would start after it had been stopped.
        m_waiting.remove_if(sameSound);
        return 0;
    }
    // Asked for before the lock is taken, because without a worker this decodes the whole sound
    // here and would hold up mix().
    auto pcm = library.bank.find(id);
    std::lock_guard lock(m_mutex);
    const bool waiting = std::any_of(m_waiting.begin(), m_waiting.end(), sameSound);
    // A sound that waits counts as playing, or a quick second cue would queue it twice.
    if (start.info.syncNoMultiple && (waiting || m_mixer.isPlaying(key)))
        return 0;
    if (pcm)
        return m_mixer.startEvent(key, std::move(pcm), start.info, std::move(owners));
    // The number is given out now and passed on when the sound really starts, so the caller can
    // ask about the voice from the beginning.
    const uint64_t number = m_mixer.newVoiceNumber();
    m_waiting.push_back({number, &library, id, start.info, std::move(owners)});
    return number;
}

void MovieSound::startWaiting()
{
    // Called with m_mutex held. The bank's own lock is taken inside it, which cannot deadlock: the
    // bank never asks for m_mutex and does not hold its lock while it decodes.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        auto pcm = it->library->bank.find(it->soundId);
        if (!pcm) {
            ++it;
            continue;
        }
        m_mixer.startEvent(it->library->keyOf(it->soundId), std::move(pcm), it->info, std::move(it->owners), it->number);
        it = m_waiting.erase(it);
    }
}

void MovieSound::frameEntered(const DisplayObject& clip, int frame, bool jumped)
{
    const DisplayTimeline* timeline = clip.timeline;
    if (!timeline || frame < 0 || size_t(frame) >= timeline->sounds.size())
        return;
    for (const SoundCue& cue : timeline->sounds[size_t(frame)])
        if (cue.kind == SoundCue::Kind::Start)
            start(libraryOf(clip), cue.start, ownersOf(clip));
    followStream(clip, frame, jumped);
}

// A timeline's stream plays on while its frames play on; a goto moves it to
// the block of the frame reached, or stops it where there is none.
void MovieSound::followStream(const DisplayObject& clip, int frame, bool jumped)
{
    const bool root = clip.timeline == m_rootTimeline;
    const auto track = root ? m_stream : clip.timeline->streamHead ? trackOf(libraryOf(clip), *clip.timeline) : nullptr;
    if (!track)
        return;
    const int block = track->blockAtOrAfterFrame(frame);
    // The search may give the block of a later frame: with blocks at frames 3 and 7, frame 5 finds
    // the one at 7, which does not count as its own.
    const bool hasBlock = block >= 0 && track->blocks()[size_t(block)].frame == frame;
    VoiceOwners owners = ownersOf(clip);
    // Copied before the owners are moved into the mixer below.
    const uint32_t key = owners.front();
    std::lock_guard lock(m_mutex);
    if (root) {
        if (jumped && !hasBlock)
            m_mixer.stopStream();
        else if (hasBlock && (jumped || !m_mixer.streamPlaying()))
            m_mixer.startStream(track, block, std::move(owners));
        return;
    }
    if (jumped && !hasBlock) {
        m_mixer.stopClipStream(key);
        m_streamingClips.erase(&clip);
    } else if (hasBlock && (jumped || !m_mixer.clipStreamPlaying(key))) {
        m_mixer.startClipStream(track, block, std::move(owners));
        // Remembered so that ticked() can stop the stream when the clip stops; the root timeline's
        // stream is not in this list.
        m_streamingClips[&clip] = key;
    }
}

void MovieSound::buttonTransition(const DisplayObject& button, int transition)
{
    // The button's id, and so its sounds, are those of the movie that placed it.
    Library& library = libraryOf(button.parent ? *button.parent : button);
    auto sounds = library.buttonSounds.find(button.characterId);
    if (sounds == library.buttonSounds.end() || transition < 0 || transition > 3)
        return;
    const ButtonSounds::Entry& entry = sounds->second.transitions[transition];
    start(library, SoundStart{entry.soundId, {}, entry.info}, {});
}

void MovieSound::stopAllSounds()
{
    std::lock_guard lock(m_mutex);
    m_mixer.stopAll();
    // Without this, sounds still being decoded would start after everything had been silenced.
    m_waiting.clear();
    m_streamingClips.clear();
}

void MovieSound::ticked()
{
    if (!m_others.empty())
        forgetUnshownLibraries();
    for (auto it = m_streamingClips.begin(); it != m_streamingClips.end();) {
        // A clip that stops on a frame enters no further ones, so followStream() would not notice;
        // its stream is ended here.
        if (it->first->playing && !it->first->removed) {
            ++it;
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_mixer.stopClipStream(it->second);
        it = m_streamingClips.erase(it);
    }
}

void MovieSound::clipRemoved(const DisplayObject& clip)
{
    // The maps go by the clip's address, so its entries must be gone before another object can
    // take that address.
    m_streamingClips.erase(&clip);
    const auto key = m_keys.find(&clip);
    // Voices and streams get their owners through keyOf(), so a clip without a key has none to let
    // go.
    if (key == m_keys.end())
        return;
    std::lock_guard lock(m_mutex);
    m_mixer.forgetOwner(key->second);
    m_keys.erase(key);
}

uint64_t MovieSound::startScriptSound(const DisplayObject* clip, const SoundLibrary& library, uint16_t soundId,
                                      double offsetSeconds, int loops)
{
    SoundInfo info;
    info.loops = uint16_t(std::clamp(loops, 1, 0xFFFF));
    // In samples of the mixer: 1.5 seconds at 44100 Hz are 66150. The limit keeps the conversion
    // within 32 bits, and a start of zero or less leaves the in point unset, which means the
    // beginning.
    if (offsetSeconds > 0)
        info.inPoint = uint32_t(std::min(offsetSeconds * SoundMixer::kRate, double(UINT32_MAX)));
    return start(libraryOf(library), SoundStart{soundId, {}, info}, clip ? ownersOf(*clip) : VoiceOwners{});
}

void MovieSound::stopScriptSounds(const DisplayObject* clip, const SoundLibrary& library, uint16_t soundId)
{
    const uint32_t owner = ownerKey(clip);
    // Sound id 0 stands for all sounds of the owner, whichever library they come from.
    const Library* from = soundId == 0 ? nullptr : &libraryOf(library);
    std::lock_guard lock(m_mutex);
    m_mixer.stopOwnedBy(owner, from ? from->keyOf(soundId) : 0);
    m_waiting.remove_if([&](const Waiting& w) {
        // A waiting sound matches when the owner is anywhere in its chain, so stopping a clip also
        // drops what its inner clips have asked for.
        const bool owned = owner == SoundMixer::kWholeMovie ||
                           std::find(w.owners.begin(), w.owners.end(), owner) != w.owners.end();
        return owned && (!from || (w.library == from && w.soundId == soundId));
    });
}

double MovieSound::durationMs(const SoundLibrary& library, uint16_t soundId)
{
    return libraryOf(library).bank.durationMs(soundId);
}

void MovieSound::setSoundTransform(const DisplayObject* clip, const SoundTransform& transform)
{
    const uint32_t owner = ownerKey(clip);
    std::lock_guard lock(m_mutex);
    m_mixer.setTransform(owner, transform);
}

SoundTransform MovieSound::soundTransform(const DisplayObject* clip)
{
    const uint32_t owner = ownerKey(clip);
    std::lock_guard lock(m_mutex);
    return m_mixer.transform(owner);
}

double MovieSound::playedMs(uint64_t voice)
{
    std::lock_guard lock(m_mutex);
    // A voice that waits for its samples is at 0 and not finished; -1 is for one the mixer does
    // not know. 22050 samples played are 500 ms.
    if (std::any_of(m_waiting.begin(), m_waiting.end(), [voice](const Waiting& w) { return w.number == voice; }))
        return 0;
    const auto position = m_mixer.playedSamples(voice);
    return position ? 1000.0 * double(*position) / SoundMixer::kRate : -1;
}

std::vector<uint64_t> MovieSound::takeFinishedVoices()
{
    std::lock_guard lock(m_mutex);
    return m_mixer.takeFinished();
}

void MovieSound::stopStream()
{
    std::lock_guard lock(m_mutex);
    m_mixer.stopStream();
}

void MovieSound::mix(int16_t* out, int frames)
{
    std::lock_guard lock(m_mutex);
    // Under the same lock as the mixing, so a sound whose samples have just arrived is heard in
    // this very block.
    if (!m_waiting.empty())
        startWaiting();
    m_mixer.mix(out, frames);
}

void MovieSound::restartCount()
{
    std::lock_guard lock(m_mutex);
    m_mixer.restartCount();
}

int MovieSound::streamFrameAt(qint64 heard) const
{
    std::lock_guard lock(m_mutex);
    const auto position = m_mixer.streamPositionAt(heard);
    // Gives -1 when no stream position is known, so callers must check before using it as a frame.
    if (!position || !m_stream)
        return -1;
    return m_stream->frameAt(*position);
}

}  // namespace flash
