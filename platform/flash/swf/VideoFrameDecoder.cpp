/*
 * Decodes coded video frames with FFmpeg and hands them out as QImages. A request for a frame
 * number is mapped to a coded frame, the frames needed to reach it are decoded in order, and the
 * last picture is kept for repeated requests. Seeking rests on isKeyFrame, which reads just enough
 * of each codec's header to tell whether decoding may start there. If no decoder can be opened,
 * the context stays null and requests return the empty image.
 */
#include "platform/flash/swf/VideoFrameDecoder.h"

#include "platform/flash/swf/SwfBitReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace flash {

namespace {

AVCodecID codecIdOf(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::SorensonH263: return AV_CODEC_ID_FLV1;
    case VideoCodec::ScreenVideo: return AV_CODEC_ID_FLASHSV;
    case VideoCodec::ScreenVideo2: return AV_CODEC_ID_FLASHSV2;
    case VideoCodec::Vp6: return AV_CODEC_ID_VP6F;
    case VideoCodec::Vp6Alpha: return AV_CODEC_ID_VP6A;
    }
    // Reached when the enum holds a number that names no codec, which can happen because
    // decodeVideoStream casts it from a byte.
    return AV_CODEC_ID_NONE;
}

// A Screen Video frame is a key frame when every block of the picture is in it,
// none of them drawn as a change to the frame before.
bool isScreenKeyFrame(bool version2, std::span<const uint8_t> data)
{
    SwfBitReader reader(data);
    // Block sizes are stored in steps of 16 less one: a field of 3 means 64 pixels.
    const unsigned blockWidth = (reader.ubits(4) + 1) * 16;
    const unsigned imageWidth = reader.ubits(12);
    const unsigned blockHeight = (reader.ubits(4) + 1) * 16;
    const unsigned imageHeight = reader.ubits(12);
    if (version2) {
        reader.ubits(6);
        const bool iFrameImage = reader.ubits(1);
        const bool paletteInfo = reader.ubits(1);
        if (iFrameImage || paletteInfo)
            return false;  // not written by the encoders we know; decode from the first frame
    }
    if (reader.overrun() || imageWidth == 0 || imageHeight == 0)
        return false;
    // Rounded up so that partial blocks at the edges count: 320 x 240 with 64-pixel blocks is 5 *
    // 4 = 20 blocks.
    const size_t blocks = size_t((imageWidth + blockWidth - 1) / blockWidth) * ((imageHeight + blockHeight - 1) / blockHeight);
    // The header fields above take 32 bits, or 40 with the extra byte of version 2.
    size_t at = version2 ? 5 : 4;
    for (size_t block = 0; block < blocks; ++block) {
        if (at + 2 > data.size())
            return false;
        // Sizes are big-endian and don't include their own two bytes, hence the 2 + size step at
        // the end of the loop.
        const size_t size = size_t(data[at] << 8 | data[at + 1]);
        if (size == 0)
            return false;  // unchanged: kept from the frame before
        if (at + 2 + size > data.size())
            return false;
        if (version2) {
            const uint8_t flags = data[at + 2];
            const bool hasDiffBlocks = flags & 0x04, primedByPrevious = flags & 0x01;
            if (hasDiffBlocks || primedByPrevious)
                return false;
        }
        at += 2 + size;
    }
    return true;
}

}  // namespace

const char* videoCodecName(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::SorensonH263: return "Sorenson H.263";
    case VideoCodec::ScreenVideo: return "Screen Video";
    case VideoCodec::Vp6: return "On2 VP6";
    case VideoCodec::Vp6Alpha: return "On2 VP6 with alpha";
    case VideoCodec::ScreenVideo2: return "Screen Video 2";
    }
    return "unknown";
}

// Keeps a reference to the frame map, not a copy, so the map and the bytes it points to must
// outlive the decoder.
VideoFrameDecoder::VideoFrameDecoder(VideoCodec codec, const Frames& frames) : m_codec(codec), m_frames(frames)
{
    const AVCodec* decoder = avcodec_find_decoder(codecIdOf(codec));
    if (!decoder)
        return;
    m_context = avcodec_alloc_context3(decoder);
    if (codec == VideoCodec::Vp6 || codec == VideoCodec::Vp6Alpha) {
        // The picture is not cropped: the stream's own size is shown.
        m_context->extradata = static_cast<uint8_t*>(av_mallocz(1 + AV_INPUT_BUFFER_PADDING_SIZE));
        m_context->extradata_size = 1;
    }
    if (avcodec_open2(m_context, decoder, nullptr) < 0) {
        // Freeing also resets the pointer to null, which is what isUsable and frame test.
        avcodec_free_context(&m_context);
        return;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
}

VideoFrameDecoder::~VideoFrameDecoder()
{
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    sws_freeContext(m_scaler);
}

bool VideoFrameDecoder::isKeyFrame(VideoCodec codec, std::span<const uint8_t> data)
{
    switch (codec) {
    case VideoCodec::SorensonH263: {
        // Start code, version, temporal reference, picture size, then the picture type (0 intra).
        SwfBitReader reader(data);
        // These 30 bits don't matter here. The size code then tells how many bits of explicit
        // dimensions to skip: two 8-bit values for 0, two 16-bit values for 1, none for other
        // codes.
        reader.ubits(17 + 5 + 8);
        const unsigned size = reader.ubits(3);
        if (size == 0)
            reader.ubits(16);
        else if (size == 1)
            reader.ubits(32);
        return !reader.overrun() && reader.ubits(2) == 0;
    }
    // A clear top bit in the first byte marks a key frame. With alpha, three bytes come before the
    // picture data, so the test moves to byte 3.
    case VideoCodec::Vp6:
        return !data.empty() && !(data[0] & 0x80);
    case VideoCodec::Vp6Alpha:
        return data.size() > 3 && !(data[3] & 0x80);
    case VideoCodec::ScreenVideo:
    case VideoCodec::ScreenVideo2:
        return isScreenKeyFrame(codec == VideoCodec::ScreenVideo2, data);
    }
    return false;
}

const QImage& VideoFrameDecoder::frame(uint16_t number)
{
    if (!m_context || m_frames.empty())
        return m_image;
    // upper_bound finds the first frame after the number, so the one before it is wanted: with
    // frames 0, 3 and 7, asking for 5 finds 7 and steps back to 3. A number before the first frame
    // leaves the picture as it is.
    auto target = m_frames.upper_bound(number);
    if (target == m_frames.begin())
        return m_image;
    --target;  // the last coded frame at or before `number`
    if (target->first == m_last)
        return m_image;
    // Decode on from the last frame, unless the target is behind it or a key frame lies between.
    auto from = m_frames.begin();
    // Walks back from the target. Meeting the last decoded frame first means decoding can simply
    // go on; meeting a key frame or the start first means flushing the decoder's references. With
    // 10 decoded, 14 wanted and a key frame at 12, decoding restarts at 12.
    for (auto it = target;; --it) {
        if (it->first == m_last) {
            from = std::next(it);
            break;
        }
        if (it == m_frames.begin() || isKeyFrame(m_codec, it->second)) {
            from = it;
            avcodec_flush_buffers(m_context);
            break;
        }
    }
    for (auto it = from; it != std::next(target); ++it)
        if (decode(it->second))
            m_last = it->first;
    // Set even if the target gave no picture, so asking for it again returns the kept image
    // instead of decoding once more.
    m_last = target->first;
    return m_image;
}

bool VideoFrameDecoder::decode(std::span<const uint8_t> data)
{
    if (av_new_packet(m_packet, int(data.size())) < 0)
        return false;
    // The copy is needed because FFmpeg wants padding after the data, which av_new_packet
    // allocates and the caller's span doesn't promise.
    std::memcpy(m_packet->data, data.data(), data.size());
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0)
        return false;
    bool decoded = false;
    // One packet may yield no picture or several; the last one that converts is kept.
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        QImage image = picture(*m_frame);
        if (!image.isNull()) {
            m_image = std::move(image);
            decoded = true;
        }
        av_frame_unref(m_frame);
    }
    return decoded;
}

QImage VideoFrameDecoder::picture(const AVFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    const bool alpha = m_codec == VideoCodec::Vp6Alpha;
    // Source and target sizes are equal, so this only converts the pixel format. The context is
    // reused until the frame size or format changes.
    m_scaler = sws_getCachedContext(m_scaler, frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                    frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return {};
    QImage image(frame.width, frame.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    // The scaler writes straight alpha, so the picture is premultiplied afterwards.
    return alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
}

}  // namespace flash
