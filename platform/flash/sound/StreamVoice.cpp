/*
 * Feeds a track's blocks through one decoder and adds the result to the mixer's buffer. The
 * constructor sets how many leading samples to drop, and mixInto() calls decodeNextBlock()
 * whenever the decoded samples run out.
 */
#include "platform/flash/sound/StreamVoice.h"

#include <algorithm>

namespace flash {

// `firstBlock` must be a valid index, so the -1 of blockAtOrAfterFrame() must not get here.
// m_track is declared before m_decoder, whose initializer reads it after the move.
StreamVoice::StreamVoice(std::shared_ptr<const StreamTrack> track, int firstBlock, int mixRate)
    : m_track(std::move(track)), m_decoder(m_track->head().format, mixRate), m_nextBlock(firstBlock)
{
    const auto& blocks = m_track->blocks();
    m_startPosition = blocks[size_t(firstBlock)].start;
    const SoundFormat& format = m_track->head().format;
    const auto toMix = [&](qint64 samples) { return size_t(std::max<qint64>(samples, 0) * mixRate / format.sampleRate) * 2; };
    if (format.codec != SoundCodec::Mp3)
        return;
    if (firstBlock == 0) {
        m_skip = toMix(m_track->head().latencySeek);
        return;
    }
    // MP3 frames lean on the ones before them: the block before primes the decoder.
    m_decoder.decode(blocks[size_t(firstBlock - 1)].data, m_pcm);
    // Only the decoder's state is wanted from the priming block, not its sound.
    m_pcm.clear();
    m_skip = toMix(blocks[size_t(firstBlock)].seekSamples);
}

void StreamVoice::decodeNextBlock()
{
    const auto& blocks = m_track->blocks();
    if (m_read > 0) {
        m_pcm.erase(m_pcm.begin(), m_pcm.begin() + std::ptrdiff_t(m_read));
        m_read = 0;
    }
    m_decoder.decode(blocks[size_t(m_nextBlock)].data, m_pcm);
    if (++m_nextBlock == int(blocks.size()))
        m_decoder.drain(m_pcm);
    // The skip may exceed one block's output; the rest carries over to the next.
    const size_t dropped = std::min(m_skip, m_pcm.size());
    m_pcm.erase(m_pcm.begin(), m_pcm.begin() + std::ptrdiff_t(dropped));
    m_skip -= dropped;
}

void StreamVoice::mixInto(int32_t* mix, int frames)
{
    size_t wanted = size_t(frames) * 2;
    size_t at = 0;
    while (at < wanted) {
        if (m_read >= m_pcm.size()) {
            if (m_nextBlock >= int(m_track->blocks().size()))
                return;
            decodeNextBlock();
            // Checks again, since a block may leave nothing after the skip.
            continue;
        }
        const size_t run = std::min(wanted - at, m_pcm.size() - m_read);
        for (size_t i = 0; i < run; ++i)
            mix[at + i] += m_pcm[m_read + i];
        at += run;
        m_read += run;
    }
}

}  // namespace flash
