/*
 * Turns the tags of a root movie or a sprite into per-frame lists of display changes, actions and
 * sounds, plus labels. timelineOfFrames() takes tags already split into frames,
 * timelineOfSpriteTags() splits a raw tag stream itself, and both feed a TimelineBuilder, which
 * keeps one open frame at the back of its lists and starts another at each showFrame(). Tags it
 * does not handle itself go to decodeDisplayOp(), which fills a DisplayOp or rejects the tag.
 * finishRoot() or finishSprite() moves the result out, so a builder serves for one timeline.
 */
#include "platform/flash/swf/DisplayTimeline.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfParser.h"
#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

enum : uint16_t {
    TAG_PLACE_OBJECT = 4,
    TAG_REMOVE_OBJECT = 5,
    TAG_DO_ACTION = 12,
    TAG_PLACE_OBJECT2 = 26,
    TAG_REMOVE_OBJECT2 = 28,
    TAG_FRAME_LABEL = 43,
    TAG_DO_INIT_ACTION = 59,
    TAG_PLACE_OBJECT3 = 70,
    TAG_DO_ABC_DEFINE = 72,
    TAG_DO_ABC = 82,
};

// Copies the bytes, so the actions stay valid after the tag stream they came from is gone.
ActionBlock blockOf(std::span<const uint8_t> bytes)
{
    return std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
}

// CLIPACTIONS: reserved u16, all events, then records up to one with no events.
std::shared_ptr<const ClipActions> readClipActions(SwfBitReader& reader, int swfVersion)
{
    // Event masks are 32 bits wide from version 6 on and 16 bits before; the wrong width would
    // shift every later field.
    auto readFlags = [&] { return swfVersion >= 6 ? reader.u32() : uint32_t{reader.u16()}; };
    reader.u16();
    readFlags();
    auto actions = std::make_shared<ClipActions>();
    while (!reader.overrun() && actions->size() < kMaxClipActions) {
        ClipAction action;
        action.events = readFlags();
        if (action.events == 0 || reader.overrun())
            break;
        uint32_t size = reader.u32();
        // The key code counts towards the record's size, so a size of 10 leaves 9 bytes of code. A
        // size of 0 is kept from wrapping around to a huge unsigned value.
        if (action.events & CLIP_KEY_PRESS) {
            action.keyCode = reader.u8();
            size = size > 0 ? size - 1 : 0;
        }
        if (size > reader.remaining())
            break;
        action.code = blockOf(reader.bytes(size));
        actions->push_back(std::move(action));
    }
    return actions;
}

// The flags say which optional fields follow, in a fixed order. An absent field leaves its
// optional unset, which keeps "not given" apart from a zero value.
bool decodePlaceObject2or3(const SwfTag& tag, DisplayOp& op, bool version3, int swfVersion)
{
    SwfBitReader reader(tag.body);
    const uint8_t flags = reader.u8();
    const uint8_t flags2 = version3 ? reader.u8() : 0;
    const bool hasClipActions = flags & 0x80;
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
    // DisplayOp has no place for this string, but it lies before the character id and must be read
    // past.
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
        op.name = readString(reader, swfVersion);
    if (hasClipDepth)
        op.clipDepth = reader.u16();
    // Damage up to here rejects the whole tag. After this point the placement itself is complete,
    // so a damaged tail costs extras such as filters and clip actions, and the function still
    // returns true.
    if (reader.overrun())
        return false;
    if (version3) {
        // An empty or unreadable list gives null, yet the optional is set, so applying the change
        // clears the object's filters.
        if (flags2 & 0x01)
            op.effects.filters = readFilterList(reader);
        if (flags2 & 0x02)
            op.effects.blendMode = blendModeOf(reader.u8());
        if (flags2 & 0x04)
            op.effects.cacheAsBitmap = reader.u8() != 0;
        if (flags2 & 0x20) {
            const uint8_t visible = reader.u8();
            // A byte missing from a truncated body must not pass for 0 and hide the object.
            if (!reader.overrun())
                op.visible = visible != 0;
        }
        if (flags2 & 0x40) {
            const QColor background = readRgba(reader);
            if (!reader.overrun())
                op.effects.opaqueBackground = background;
        }
    }
    if (hasClipActions && !reader.overrun())
        op.clipActions = readClipActions(reader, swfVersion);
    return true;
}

// Collects the tags of a tag stream into a timeline, frame by frame.
class TimelineBuilder {
public:
    explicit TimelineBuilder(int swfVersion) : m_version(swfVersion) { startFrame(); }

    void addTag(uint16_t code, std::span<const uint8_t> body)
    {
        // Set even for tags that are ignored below, so trailing tags of any sort keep the last
        // frame of a sprite.
        m_pendingTags = true;
        const int frame = m_timeline.frameCount() - 1;
        switch (code) {
        case TAG_DO_ACTION:
            m_timeline.actions.back().push_back(blockOf(body));
            return;
        case TAG_DO_INIT_ACTION: {
            SwfBitReader reader(body);
            const uint16_t sprite = reader.u16();
            // The code follows the two-byte sprite id; the check also keeps subspan(2) within the
            // body.
            if (!reader.overrun())
                m_timeline.initActions.back().push_back({sprite, blockOf(body.subspan(2))});
            return;
        }
        case TAG_FRAME_LABEL: {
            SwfBitReader reader(body);
            m_timeline.labels.emplace_back(readString(reader, m_version), frame);
            return;
        }
        case TAG_START_SOUND:
        case TAG_START_SOUND2:
        case TAG_SOUND_STREAM_HEAD:
        case TAG_SOUND_STREAM_HEAD2:
        case TAG_SOUND_STREAM_BLOCK:
            addSoundTag(code, body);
            return;
        case TAG_DO_ABC:
        case TAG_DO_ABC_DEFINE:
            m_timeline.hasAbc = true;
            return;
        default:
            break;
        }
        DisplayOp op;
        if (decodeDisplayOp(SwfTag{code, {body.begin(), body.end()}}, op, m_version))
            m_timeline.frames.back().push_back(std::move(op));
    }

    void showFrame()
    {
        m_pendingTags = false;
        startFrame();
    }

    // The frames shown, plus the tags after the last ShowFrame when there are
    // any (or when nothing was shown at all).
    DisplayTimeline finishSprite()
    {
        // showFrame() has already opened the next frame. If no tag followed, that frame is taken
        // off all four lists: 3 ShowFrame tags with nothing after them give 3 frames, not 4.
        if (!m_pendingTags && framesShown() > 0) {
            m_timeline.frames.pop_back();
            m_timeline.actions.pop_back();
            m_timeline.initActions.pop_back();
            m_timeline.sounds.pop_back();
        }
        return std::move(m_timeline);
    }

    DisplayTimeline finishRoot() { return std::move(m_timeline); }

    int framesShown() const { return m_timeline.frameCount() - 1; }

private:
    // The four lists grow together, so one frame index fits all of them.
    void startFrame()
    {
        m_timeline.frames.emplace_back();
        m_timeline.actions.emplace_back();
        m_timeline.initActions.emplace_back();
        m_timeline.sounds.emplace_back();
    }

    void addSoundTag(uint16_t code, std::span<const uint8_t> body)
    {
        if (code == TAG_SOUND_STREAM_HEAD || code == TAG_SOUND_STREAM_HEAD2) {
            // The first head wins; later ones are ignored.
            if (!m_timeline.streamHead)
                m_timeline.streamHead = readSoundStreamHead(body);
            return;
        }
        SoundCue cue;
        if (code == TAG_SOUND_STREAM_BLOCK) {
            cue.kind = SoundCue::Kind::StreamBlock;
            cue.block = std::make_shared<const std::vector<uint8_t>>(body.begin(), body.end());
        } else {
            auto start = code == TAG_START_SOUND ? readStartSound(body) : readStartSound2(body);
            if (!start)
                return;
            cue.start = std::move(*start);
        }
        m_timeline.sounds.back().push_back(std::move(cue));
    }

    int m_version;
    DisplayTimeline m_timeline;
    bool m_pendingTags = false;
};

}  // namespace

int DisplayTimeline::frameOfLabel(const QString& label) const
{
    // Labels are searched in file order, so the first of several equal names decides.
    for (const auto& [name, frame] : labels)
        if (name.compare(label, Qt::CaseInsensitive) == 0)
            return frame;
    return -1;
}

bool decodeDisplayOp(const SwfTag& tag, DisplayOp& op, int swfVersion)
{
    op = DisplayOp{};
    switch (tag.code) {
    case TAG_PLACE_OBJECT: {
        SwfBitReader reader(tag.body);
        op.characterId = reader.u16();
        op.depth = reader.u16();
        op.matrix = readMatrix(reader);
        // The colour transform is optional here and no flag announces it; bytes left after the
        // matrix are the only sign.
        if (!reader.atEnd())
            op.colorTransform = readColorTransform(reader, false);
        return !reader.overrun();
    }
    case TAG_PLACE_OBJECT2:
        return decodePlaceObject2or3(tag, op, false, swfVersion);
    case TAG_PLACE_OBJECT3:
        return decodePlaceObject2or3(tag, op, true, swfVersion);
    case TAG_REMOVE_OBJECT: {
        SwfBitReader reader(tag.body);
        // The character id is read past, since the op names what to remove by depth alone.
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

DisplayTimeline timelineOfFrames(const std::vector<SwfFrame>& frames, int swfVersion)
{
    TimelineBuilder builder(swfVersion);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Called between frames rather than after each, so n input frames give n output frames.
        if (i > 0)
            builder.showFrame();
        for (const SwfTag& tag : frames[i].tags)
            builder.addTag(tag.code, tag.body);
    }
    // Every parsed frame is a frame, whatever its tags.
    DisplayTimeline timeline = builder.finishRoot();
    // The builder opens one frame at the start, which has to go when the input has none.
    if (frames.empty()) {
        timeline.frames.clear();
        timeline.actions.clear();
        timeline.initActions.clear();
        timeline.sounds.clear();
    }
    return timeline;
}

DisplayTimeline timelineOfSpriteTags(std::span<const uint8_t> tagStream, int swfVersion)
{
    TimelineBuilder builder(swfVersion);
    SwfBitReader reader(tagStream);
    // The bounds of the root timeline hold here too.
    for (size_t tagCount = 0; reader.remaining() >= 2 && tagCount < kMaxSwfTags; ++tagCount) {
        // The upper ten bits are the code and the lower six the length; 0x3F there means that a
        // 32-bit length follows. For example 0x068A is code 26 with 10 bytes.
        const uint16_t header = reader.u16();
        const uint16_t code = header >> 6;
        uint32_t length = header & 0x3F;
        if (length == 0x3F)
            length = reader.u32();
        // A length past the end stops the loop, and the frames collected so far are still
        // returned.
        if (code == TAG_END || reader.overrun() || length > reader.remaining())
            break;
        const auto body = reader.bytes(length);
        if (code == TAG_SHOW_FRAME) {
            builder.showFrame();
            // Leaving straight after showFrame() means no tags are pending, so finishSprite()
            // drops the open frame and exactly kMaxSwfFrames remain.
            if (builder.framesShown() == kMaxSwfFrames)
                break;
            continue;
        }
        builder.addTag(code, body);
    }
    return builder.finishSprite();
}

}  // namespace flash
