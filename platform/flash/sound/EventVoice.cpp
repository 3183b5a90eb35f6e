/*
 * Plays a stretch of a shared sample buffer by adding it to a running mix, one stereo pair at a
 * time. Positions count pairs, not single values, and the voice is over once its loops are used
 * up.
 */
#include "platform/flash/sound/EventVoice.h"

#include <algorithm>

namespace flash {

EventVoice::EventVoice(uint32_t soundId, std::shared_ptr<const StereoPcm> pcm, const SoundInfo& info)
    : m_soundId(soundId), m_pcm(std::move(pcm)), m_envelope(info.envelope)
{
    const qint64 length = qint64(m_pcm->size() / 2);
    m_begin = std::min<qint64>(info.inPoint.value_or(0), length);
    m_end = std::clamp<qint64>(info.outPoint.value_or(length), m_begin, length);
    m_position = m_begin;
    // A loop count of 0 plays once. An empty stretch, such as an in point past the end, gets no
    // loops, so mixInto() never reads a sample of it.
    m_loopsLeft = m_end > m_begin ? std::max<int>(info.loops, 1) : 0;
}

void EventVoice::envelopeAt(qint64 elapsed, double& left, double& right) const
{
    constexpr double kFull = 32768.0;
    auto next = std::find_if(m_envelope.begin(), m_envelope.end(),
                             [elapsed](const EnvelopePoint& p) { return p.pos44 > elapsed; });
    if (next == m_envelope.begin() || next == m_envelope.end()) {
        const EnvelopePoint& p = next == m_envelope.end() ? m_envelope.back() : *next;
        left = p.left / kFull;
        right = p.right / kFull;
        return;
    }
    const EnvelopePoint& a = *std::prev(next);
    const EnvelopePoint& b = *next;
    // With full gain at 0 and silence at 44100, position 11025 gives t = 0.25 and a gain of 0.75.
    // As `a` is at or before `elapsed` and `b` after it, the divisor is never zero.
    const double t = double(elapsed - a.pos44) / double(b.pos44 - a.pos44);
    left = (a.left + (b.left - a.left) * t) / kFull;
    right = (a.right + (b.right - a.right) * t) / kFull;
}

void EventVoice::mixInto(int32_t* mix, int frames)
{
    const int16_t* samples = m_pcm->data();
    for (int i = 0; i < frames && m_loopsLeft > 0; ++i) {
        int32_t left = samples[2 * m_position];
        int32_t right = samples[2 * m_position + 1];
        if (!m_envelope.empty()) {
            double gainLeft = 1, gainRight = 1;
            envelopeAt(m_elapsed, gainLeft, gainRight);
            left = int32_t(left * gainLeft);
            right = int32_t(right * gainRight);
        }
        mix[2 * i] += left;
        mix[2 * i + 1] += right;
        // Not set back at a loop, so the envelope runs over all the repeats as one.
        ++m_elapsed;
        if (++m_position == m_end) {
            m_position = m_begin;
            --m_loopsLeft;
        }
    }
}

}  // namespace flash
