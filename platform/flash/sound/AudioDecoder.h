#pragma once

#include "platform/flash/swf/SoundTags.h"

#include <cstdint>
#include <span>
#include <vector>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace flash {

// Interleaved signed 16-bit stereo samples at the mixer's rate.
using StereoPcm = std::vector<int16_t>;

// Decodes the samples of one sound format with FFmpeg and resamples them to
// stereo at `outputRate`. Keeps the decoder's state between calls, so the
// blocks of a stream decode as one sound. Damaged data decodes to what could
// be read; a codec FFmpeg lacks decodes to nothing (isUsable() is false).
class AudioDecoder {
public:
    AudioDecoder(const SoundFormat& format, int outputRate);
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    bool isUsable() const { return m_context != nullptr; }

    // Appends what `data` decodes to.
    void decode(std::span<const uint8_t> data, StereoPcm& out);
    // Appends what the resampler still holds: the end of the sound.
    void drain(StereoPcm& out);
    // Forgets all state, for decoding from another place in the stream.
    void reset();

    // The byte order of little- or big-endian 16-bit PCM whose order the movie
    // does not say: the one whose samples move more smoothly.
    static bool looksBigEndian(std::span<const uint8_t> pcm16);

private:
    void open();
    void sendPacket(const uint8_t* data, int size, StereoPcm& out);
    void receiveFrames(StereoPcm& out);
    void resample(const AVFrame& frame, StereoPcm& out);
    void convert(const uint8_t** input, int inputSamples, StereoPcm& out);

    SoundFormat m_format;
    int m_outputRate;
    bool m_bigEndianPcm = false;
    bool m_endianDecided = false;
    AVCodecContext* m_context = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_resamplerRate = 0;
    int m_resamplerChannels = 0;
};

}  // namespace flash
