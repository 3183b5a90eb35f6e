/*
 * Lays a timeline's sound blocks end to end on one time line and answers lookups on it by frame or
 * by position. of() walks the frames in order, adding up source samples and converting the running
 * total to the mixer's rate, so the blocks come out sorted by frame and by start. Both lookups are
 * binary searches that rely on this order.
 */
#include "platform/flash/sound/StreamTrack.h"

#include <algorithm>
#include <cmath>

namespace flash {

std::shared_ptr<const StreamTrack> StreamTrack::of(const DisplayTimeline& timeline, double frameRate, int mixRate)
{
    if (!timeline.streamHead || frameRate <= 0)
        return nullptr;
    auto track = std::make_shared<StreamTrack>();
    track->m_head = *timeline.streamHead;
    const SoundFormat& format = track->m_head.format;
    // A block holds one frame's samples; MP3 blocks say how many they hold.
    const qint64 perFrame = track->m_head.samplesPerBlock > 0 ? track->m_head.samplesPerBlock
                                                             : std::llround(format.sampleRate / frameRate);
    qint64 sourceSamples = 0;
    for (size_t frame = 0; frame < timeline.sounds.size(); ++frame) {
        for (const SoundCue& cue : timeline.sounds[frame]) {
            if (cue.kind != SoundCue::Kind::StreamBlock)
                continue;
            const SoundStreamBlock read = readSoundStreamBlock(*cue.block, format.codec);
            Block block;
            block.frame = int(frame);
            // Converted from the running total, not summed from converted lengths, so rounding
            // does not build up: 1000 source samples at 22050 Hz give 2000 at 44100.
            block.start = sourceSamples * mixRate / format.sampleRate;
            block.body = cue.block;
            block.data = read.data;
            // Signed little-endian value in bytes 2 and 3; FF FF gives -1.
            if (format.codec == SoundCodec::Mp3 && cue.block->size() >= 4)
                block.seekSamples = int16_t((*cue.block)[2] | ((*cue.block)[3] << 8));
            sourceSamples += read.sampleCount >= 0 ? read.sampleCount : perFrame;
            track->m_blocks.push_back(block);
            break;  // one block a frame
        }
    }
    if (track->m_blocks.empty())
        return nullptr;
    track->m_length = sourceSamples * mixRate / format.sampleRate;
    return track;
}

int StreamTrack::blockAtOrAfterFrame(int frame) const
{
    const auto at = std::lower_bound(m_blocks.begin(), m_blocks.end(), frame,
                                     [](const Block& b, int f) { return b.frame < f; });
    return at == m_blocks.end() ? -1 : int(at - m_blocks.begin());
}

int StreamTrack::frameAt(qint64 position) const
{
    // Finds the first block starting after the position and steps back one: with starts 0, 1000
    // and 2000, position 1000 gives the second block. Positions past the end give the last block's
    // frame.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                                        [](qint64 p, const Block& b) { return p < b.start; });
    return after == m_blocks.begin() ? -1 : std::prev(after)->frame;
}

}  // namespace flash
