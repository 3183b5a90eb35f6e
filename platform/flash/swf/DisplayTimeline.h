#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/ColorTransform.h"

#include <QTransform>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace flash {

// One display-list change of a frame, decoded from PlaceObject 1-3 and RemoveObject 1-2.
struct DisplayOp {
    enum class Kind { Place, Remove };
    Kind kind = Kind::Place;
    uint16_t depth = 0;
    bool move = false;                       // modifies the object already at the depth
    std::optional<uint16_t> characterId;
    std::optional<QTransform> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<uint16_t> clipDepth;
    std::optional<bool> visible;
};

// The display-list changes of every frame of one timeline (the root or a sprite's).
struct DisplayTimeline {
    std::vector<std::vector<DisplayOp>> frames;

    int frameCount() const { return static_cast<int>(frames.size()); }
};

// Decodes one tag into a display op; false for tags that are not display-list changes
// and for damaged ones, which are skipped.
bool decodeDisplayOp(const SwfTag& tag, DisplayOp& op);

DisplayTimeline timelineOfFrames(const std::vector<SwfFrame>& frames);
// The timeline inside a DefineSprite body (after its id and frame count), up
// to its End tag or a truncated tag header.
DisplayTimeline timelineOfSpriteTags(std::span<const uint8_t> tagStream);

}  // namespace flash
