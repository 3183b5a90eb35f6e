#include "platform/flash/sound/MovieSound.h"

#include "platform/flash/player/DisplayObject.h"

namespace flash {

MovieSound::MovieSound(std::shared_ptr<const SwfMovie> movie, const DisplayTimeline& rootTimeline)
    : m_movie(std::move(movie)),
      m_stream(StreamTrack::of(rootTimeline, m_movie->header.frameRate, SoundMixer::kRate))
{
    for (const SwfFrame& frame : m_movie->frames) {
        for (const SwfTag& tag : frame.tags) {
            if (tag.code == TAG_DEFINE_SOUND) {
                if (auto sound = readDefineSound(tag.body))
                    m_definitions.emplace(sound->id, *sound);
            } else if (tag.code == TAG_DEFINE_BUTTON_SOUND) {
                if (auto sounds = readDefineButtonSound(tag.body))
                    m_buttonSounds.emplace(sounds->buttonId, *sounds);
            }
        }
    }
}

StereoPcm MovieSound::decode(const SoundDefinition& sound, int rate)
{
    StereoPcm pcm;
    AudioDecoder decoder(sound.format, rate);
    decoder.decode(sound.data, pcm);
    decoder.drain(pcm);
    if (sound.format.codec == SoundCodec::Mp3 && sound.seekSamples > 0) {
        const size_t skip = std::min(pcm.size(), size_t(sound.seekSamples) * size_t(rate) / size_t(sound.format.sampleRate) * 2);
        pcm.erase(pcm.begin(), pcm.begin() + std::ptrdiff_t(skip));
    }
    // A sound plays as long as its sample count says, not as long as the codec's padding.
    const size_t declared = size_t(double(sound.sampleCount) * rate / sound.format.sampleRate + 0.5) * 2;
    if (sound.sampleCount > 0 && pcm.size() > declared)
        pcm.resize(declared);
    return pcm;
}

std::shared_ptr<const StereoPcm> MovieSound::decoded(uint16_t id)
{
    if (auto found = m_decoded.find(id); found != m_decoded.end())
        return found->second;
    auto definition = m_definitions.find(id);
    if (definition == m_definitions.end())
        return nullptr;
    auto pcm = std::make_shared<const StereoPcm>(decode(definition->second, SoundMixer::kRate));
    m_decoded.emplace(id, pcm);
    return pcm;
}

void MovieSound::start(const SoundStart& start)
{
    const uint16_t id = start.soundId;
    if (id == 0)
        return;
    if (start.info.syncStop) {
        std::lock_guard lock(m_mutex);
        m_mixer.stopEvent(id);
        return;
    }
    auto pcm = decoded(id);
    std::lock_guard lock(m_mutex);
    if (start.info.syncNoMultiple && m_mixer.isPlaying(id))
        return;
    m_mixer.startEvent(id, std::move(pcm), start.info);
}

void MovieSound::frameEntered(const DisplayObject& clip, int frame, bool jumped)
{
    const DisplayTimeline* timeline = clip.timeline;
    if (!timeline || frame < 0 || size_t(frame) >= timeline->sounds.size())
        return;
    for (const SoundCue& cue : timeline->sounds[size_t(frame)])
        if (cue.kind == SoundCue::Kind::Start)
            start(cue.start);
    if (clip.parent || !m_stream)
        return;
    std::lock_guard lock(m_mutex);
    const int block = m_stream->blockAtOrAfterFrame(frame);
    const bool hasBlock = block >= 0 && m_stream->blocks()[size_t(block)].frame == frame;
    if (jumped && !hasBlock)
        m_mixer.stopStream();
    else if (hasBlock && (jumped || !m_mixer.streamPlaying()))
        m_mixer.startStream(m_stream, block);
}

void MovieSound::buttonTransition(uint16_t buttonId, int transition)
{
    auto sounds = m_buttonSounds.find(buttonId);
    if (sounds == m_buttonSounds.end() || transition < 0 || transition > 3)
        return;
    const ButtonSounds::Entry& entry = sounds->second.transitions[transition];
    start(SoundStart{entry.soundId, {}, entry.info});
}

void MovieSound::stopAllSounds()
{
    std::lock_guard lock(m_mutex);
    m_mixer.stopAll();
}

void MovieSound::stopStream()
{
    std::lock_guard lock(m_mutex);
    m_mixer.stopStream();
}

void MovieSound::mix(int16_t* out, int frames)
{
    std::lock_guard lock(m_mutex);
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
    if (!position || !m_stream)
        return -1;
    return m_stream->frameAt(*position);
}

}  // namespace flash
