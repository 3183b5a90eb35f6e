#pragma once

#include "platform/flash/swf/ClipActions.h"
#include "platform/flash/swf/ColorTransform.h"
#include "platform/flash/swf/DisplayEffects.h"
#include "platform/flash/swf/SoundTags.h"
#include "platform/flash/swf/SwfMovie.h"

#include <QString>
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
    std::optional<QString> name;
    std::shared_ptr<const ClipActions> clipActions;
    EffectsChange effects;
};

// A DoInitAction: actions run once, before the first frame that exports the sprite is shown.
struct InitAction {
    uint16_t spriteId = 0;
    ActionBlock code;
};

// What one timeline (the root or a sprite's) does frame by frame: its
// display-list changes, its frame actions and its labels.
struct DisplayTimeline {
    std::vector<std::vector<DisplayOp>> frames;
    std::vector<std::vector<ActionBlock>> actions;     // DoAction, per frame
    std::vector<std::vector<InitAction>> initActions;  // DoInitAction, per frame (the root only)
    std::vector<std::pair<QString, int>> labels;       // FrameLabel, in file order
    bool hasAbc = false;                               // DoABC: scripts for the other virtual machine
    std::vector<std::vector<SoundCue>> sounds;         // StartSound and SoundStreamBlock, per frame
    std::optional<SoundStreamHead> streamHead;         // the timeline's sound stream

    int frameCount() const { return static_cast<int>(frames.size()); }
    // The frame of `label` (case-insensitive), or -1.
    int frameOfLabel(const QString& label) const;
};

// Decodes one tag into a display op; false for tags that are not display-list changes
// and for damaged ones, which are skipped. `swfVersion` decides how names are encoded.
bool decodeDisplayOp(const SwfTag& tag, DisplayOp& op, int swfVersion = 6);

DisplayTimeline timelineOfFrames(const std::vector<SwfFrame>& frames, int swfVersion = 6);
// The timeline inside a DefineSprite body (after its id and frame count), up
// to its End tag or a truncated tag header.
DisplayTimeline timelineOfSpriteTags(std::span<const uint8_t> tagStream, int swfVersion = 6);

// Bounds of what a timeline may hold, against hostile movies.
inline constexpr size_t kMaxClipActions = 256;

}  // namespace flash
