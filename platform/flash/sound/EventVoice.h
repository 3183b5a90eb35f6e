#pragma once

#include "platform/flash/sound/AudioDecoder.h"
#include "platform/flash/swf/SoundTags.h"

#include <QtGlobal>

#include <memory>

namespace flash {

// One playing event sound: its samples between the in and out points, as
// many times as it loops, under its envelope. The mixer runs at 44.1 kHz,
// the rate the sound info's positions are counted in.
class EventVoice {
public:
    EventVoice(uint32_t soundId, std::shared_ptr<const StereoPcm> pcm, const SoundInfo& info);

    uint32_t soundId() const { return m_soundId; }
    bool finished() const { return m_loopsLeft <= 0; }
    // Where in its samples it plays now.
    qint64 position() const { return m_position; }
    // Adds up to `frames` of its samples into `mix`.
    void mixInto(int32_t* mix, int frames);

private:
    void envelopeAt(qint64 elapsed, double& left, double& right) const;

    uint32_t m_soundId;
    std::shared_ptr<const StereoPcm> m_pcm;
    std::vector<EnvelopePoint> m_envelope;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    qint64 m_position = 0;
    qint64 m_elapsed = 0;
    int m_loopsLeft = 1;
};

}  // namespace flash
