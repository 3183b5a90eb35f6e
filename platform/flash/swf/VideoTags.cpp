/*
 * Builds video characters from a stream tag and its frame tags, and decodes their pictures on
 * demand.
 */
#include "platform/flash/swf/VideoTags.h"

#include "platform/flash/swf/SwfBitReader.h"

namespace flash {

const QImage& VideoCharacter::picture(uint16_t number) const
{
    // The decoder is created at the first request and refers to the frames map, so the map must be
    // filled by then.
    if (!m_decoder)
        m_decoder = std::make_unique<VideoFrameDecoder>(codec, frames);
    return m_decoder->frame(number);
}

uint16_t videoFrameStream(const SwfTag& tag)
{
    // Little-endian: bytes 5 and 1 give 261. A body too short for an id gives 0.
    return tag.body.size() >= 2 ? uint16_t(tag.body[0] | (tag.body[1] << 8)) : 0;
}

std::unique_ptr<Character> decodeVideoStream(const SwfTag& tag, const std::vector<const SwfTag*>& frames,
                                             std::shared_ptr<const SwfMovie> owner)
{
    SwfBitReader reader(tag.body);
    auto video = std::make_unique<VideoCharacter>(reader.u16());
    video->frameCount = reader.u16();
    const int width = reader.u16();
    const int height = reader.u16();
    const uint8_t flags = reader.u8();
    const uint8_t codec = reader.u8();
    if (reader.overrun())
        return nullptr;
    video->size = QSize(width, height);
    video->deblocking = (flags >> 1) & 7;
    video->smoothing = flags & 1;
    video->codec = static_cast<VideoCodec>(codec);
    for (const SwfTag* frame : frames) {
        if (frame->body.size() < 4)
            continue;
        const uint16_t number = uint16_t(frame->body[2] | (frame->body[3] << 8));
        // The span refers to the tag's bytes without copying them. If a number occurs twice,
        // emplace keeps the first frame.
        video->frames.emplace(number, std::span<const uint8_t>(frame->body).subspan(4));
    }
    video->owner = std::move(owner);
    return video;
}

}  // namespace flash
