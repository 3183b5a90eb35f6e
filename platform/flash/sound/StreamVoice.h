#pragma once

#include "platform/flash/sound/AudioDecoder.h"
#include "platform/flash/sound/StreamTrack.h"

#include <memory>

namespace flash {

// A timeline's stream playing from one of its blocks on: decodes block after
// block as the mixer asks for samples.
class StreamVoice {
public:
    StreamVoice(std::shared_ptr<const StreamTrack> track, int firstBlock, int mixRate);

    bool finished() const { return m_nextBlock >= int(m_track->blocks().size()) && m_read >= m_pcm.size(); }
    // Where it starts on the stream's time line, in mixer samples.
    qint64 startPosition() const { return m_startPosition; }
    void mixInto(int32_t* mix, int frames);

private:
    void decodeNextBlock();

    std::shared_ptr<const StreamTrack> m_track;
    AudioDecoder m_decoder;
    int m_nextBlock = 0;
    qint64 m_startPosition = 0;
    size_t m_skip = 0;  // decoded samples (both channels) still to drop
    StereoPcm m_pcm;
    size_t m_read = 0;
};

}  // namespace flash
