#pragma once

#include "platform/flash/swf/DisplayTimeline.h"
#include "platform/flash/sound/AudioDecoder.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace flash {

// A timeline's sound stream: its format and the block of each frame that has
// one, placed on the stream's own time line in samples of the mixer's rate.
// Built once per timeline; immutable, so the mixer thread reads it freely.
class StreamTrack {
public:
    struct Block {
        int frame = 0;
        qint64 start = 0;   // where its samples begin, in mixer samples
        int seekSamples = 0;  // MP3: samples of the decoder's delay at its start
        std::shared_ptr<const std::vector<uint8_t>> body;
        std::span<const uint8_t> data;  // its coded samples, inside `body`
    };

    // Null when the timeline has no stream, or one without blocks.
    static std::shared_ptr<const StreamTrack> of(const DisplayTimeline& timeline, double frameRate, int mixRate);

    const SoundStreamHead& head() const { return m_head; }
    const std::vector<Block>& blocks() const { return m_blocks; }
    qint64 length() const { return m_length; }

    // The block of `frame`, or of the next frame that has one; -1 past the end.
    int blockAtOrAfterFrame(int frame) const;
    // The frame whose block holds `position` (mixer samples); -1 before the first.
    int frameAt(qint64 position) const;

private:
    SoundStreamHead m_head;
    std::vector<Block> m_blocks;
    qint64 m_length = 0;
};

}  // namespace flash
