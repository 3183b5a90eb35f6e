#include "platform/flash/swf/DisplayTimeline.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfParser.h"
#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

enum : uint16_t {
    TAG_PLACE_OBJECT = 4,
    TAG_REMOVE_OBJECT = 5,
    TAG_PLACE_OBJECT2 = 26,
    TAG_REMOVE_OBJECT2 = 28,
    TAG_PLACE_OBJECT3 = 70,
};

bool decodePlaceObject2or3(const SwfTag& tag, DisplayOp& op, bool version3)
{
    SwfBitReader reader(tag.body);
    const uint8_t flags = reader.u8();
    const uint8_t flags2 = version3 ? reader.u8() : 0;
    const bool hasClipDepth = flags & 0x40;
    const bool hasName = flags & 0x20;
    const bool hasRatio = flags & 0x10;
    const bool hasColorTransform = flags & 0x08;
    const bool hasMatrix = flags & 0x04;
    const bool hasCharacter = flags & 0x02;
    op.move = flags & 0x01;
    op.depth = reader.u16();
    const bool hasImage = flags2 & 0x10;
    const bool hasClassName = flags2 & 0x08;
    if (hasClassName || (hasImage && hasCharacter))
        reader.cstring();
    if (hasCharacter)
        op.characterId = reader.u16();
    if (hasMatrix)
        op.matrix = readMatrix(reader);
    if (hasColorTransform)
        op.colorTransform = readColorTransform(reader, true);
    if (hasRatio)
        op.ratio = reader.u16();
    if (hasName)
        reader.cstring();
    if (hasClipDepth)
        op.clipDepth = reader.u16();
    if (reader.overrun())
        return false;
    if (version3) {
        if (flags2 & 0x01)
            skipFilterList(reader);
        if (flags2 & 0x02)
            reader.u8();  // blend mode: drawn as normal
        if (flags2 & 0x04)
            reader.u8();  // cache as bitmap
        if (flags2 & 0x20) {
            const uint8_t visible = reader.u8();
            if (!reader.overrun())
                op.visible = visible != 0;
        }
    }
    return true;
}

}  // namespace

bool decodeDisplayOp(const SwfTag& tag, DisplayOp& op)
{
    op = DisplayOp{};
    switch (tag.code) {
    case TAG_PLACE_OBJECT: {
        SwfBitReader reader(tag.body);
        op.characterId = reader.u16();
        op.depth = reader.u16();
        op.matrix = readMatrix(reader);
        if (!reader.atEnd())
            op.colorTransform = readColorTransform(reader, false);
        return !reader.overrun();
    }
    case TAG_PLACE_OBJECT2:
        return decodePlaceObject2or3(tag, op, false);
    case TAG_PLACE_OBJECT3:
        return decodePlaceObject2or3(tag, op, true);
    case TAG_REMOVE_OBJECT: {
        SwfBitReader reader(tag.body);
        reader.u16();
        op.kind = DisplayOp::Kind::Remove;
        op.depth = reader.u16();
        return !reader.overrun();
    }
    case TAG_REMOVE_OBJECT2: {
        SwfBitReader reader(tag.body);
        op.kind = DisplayOp::Kind::Remove;
        op.depth = reader.u16();
        return !reader.overrun();
    }
    default:
        return false;
    }
}

DisplayTimeline timelineOfFrames(const std::vector<SwfFrame>& frames)
{
    DisplayTimeline timeline;
    timeline.frames.reserve(frames.size());
    for (const SwfFrame& frame : frames) {
        auto& ops = timeline.frames.emplace_back();
        for (const SwfTag& tag : frame.tags) {
            DisplayOp op;
            if (decodeDisplayOp(tag, op))
                ops.push_back(op);
        }
    }
    return timeline;
}

DisplayTimeline timelineOfSpriteTags(std::span<const uint8_t> tagStream)
{
    DisplayTimeline timeline;
    std::vector<DisplayOp> pending;
    bool pendingTags = false;
    SwfBitReader reader(tagStream);
    // The bounds of the root timeline hold here too.
    for (size_t tagCount = 0; reader.remaining() >= 2 && tagCount < kMaxSwfTags; ++tagCount) {
        const uint16_t header = reader.u16();
        const uint16_t code = header >> 6;
        uint32_t length = header & 0x3F;
        if (length == 0x3F)
            length = reader.u32();
        if (code == TAG_END || reader.overrun() || length > reader.remaining())
            break;
        const auto body = reader.bytes(length);
        if (code == TAG_SHOW_FRAME) {
            timeline.frames.push_back(std::move(pending));
            pending.clear();
            pendingTags = false;
            if (timeline.frameCount() == kMaxSwfFrames)
                return timeline;
            continue;
        }
        pendingTags = true;
        DisplayOp op;
        if (decodeDisplayOp(SwfTag{code, {body.begin(), body.end()}}, op))
            pending.push_back(op);
    }
    if (pendingTags || timeline.frames.empty())
        timeline.frames.push_back(std::move(pending));
    return timeline;
}

}  // namespace flash
