#pragma once

#include <QImage>

#include <cstdint>
#include <map>
#include <span>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace flash {

enum class VideoCodec : uint8_t { SorensonH263 = 2, ScreenVideo = 3, Vp6 = 4, Vp6Alpha = 5, ScreenVideo2 = 6 };
const char* videoCodecName(VideoCodec codec);

// Decodes the frames of one embedded video stream with FFmpeg. Frames decode
// in order from a key frame: a jump back or past a key frame starts again
// from the key frame before the frame asked for.
class VideoFrameDecoder {
public:
    using Frames = std::map<uint16_t, std::span<const uint8_t>>;  // coded frames by number

    VideoFrameDecoder(VideoCodec codec, const Frames& frames);
    VideoFrameDecoder(const VideoFrameDecoder&) = delete;
    VideoFrameDecoder& operator=(const VideoFrameDecoder&) = delete;
    ~VideoFrameDecoder();

    bool isUsable() const { return m_context != nullptr; }
    // The picture of frame `number` (or of the last frame before it that the
    // stream has); null when nothing decodes.
    const QImage& frame(uint16_t number);

    // Whether coded frame `data` of `codec` stands alone.
    static bool isKeyFrame(VideoCodec codec, std::span<const uint8_t> data);

private:
    bool decode(std::span<const uint8_t> data);
    QImage picture(const AVFrame& frame);

    VideoCodec m_codec;
    const Frames& m_frames;
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_last = -1;  // the number of the frame in m_image
    QImage m_image;
};

}  // namespace flash
