#pragma once

#include "platform/flash/swf/Characters.h"
#include "platform/flash/swf/SwfMovie.h"

#include <memory>
#include <vector>

namespace flash {

enum : uint16_t {
    TAG_DEFINE_VIDEO_STREAM = 60,
    TAG_VIDEO_FRAME = 61,
};

// The stream id a VideoFrame tag belongs to.
uint16_t videoFrameStream(const SwfTag& tag);

// DefineVideoStream, with the VideoFrame tags of its stream (in file order);
// null when damaged.
std::unique_ptr<Character> decodeVideoStream(const SwfTag& tag, const std::vector<const SwfTag*>& frames,
                                             std::shared_ptr<const SwfMovie> owner);

}  // namespace flash
