/*
 * Builds sprite and button characters from their definition tags. A sprite is a short header
 * followed by nested tags, which become its timeline. A button is a list of placed characters
 * ended by a zero byte, plus actions. Both button formats go through the same record loop, but the
 * older takes its tint from a separate tag and has one action block, while the newer keeps colours
 * and effects in each record and finds its conditional actions through an offset.
 */
#include "platform/flash/swf/SpriteDecoder.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

enum : uint16_t { TAG_DEFINE_BUTTON2 = 34 };

constexpr size_t kMaxButtonActions = 256;

// Copies the bytes, so the action code does not depend on the tag's lifetime.
ActionBlock blockOf(std::span<const uint8_t> bytes)
{
    return std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
}

// BUTTONCONDACTIONs from `offset` (counted from the offset field itself) to the end.
void readConditionalActions(const SwfTag& tag, size_t start, ButtonCharacter& button)
{
    std::span<const uint8_t> rest(tag.body);
    rest = start < rest.size() ? rest.subspan(start) : std::span<const uint8_t>();
    // Each pass moves on by at least the four header bytes, so the loop ends even on damaged
    // sizes.
    while (rest.size() >= 4 && button.actions.size() < kMaxButtonActions) {
        SwfBitReader reader(rest);
        const uint16_t size = reader.u16();
        const uint8_t low = reader.u8();
        const uint8_t high = reader.u8();
        ButtonAction action;
        // The first byte holds eight transitions, the second the key code and one more.
        action.conditions = static_cast<uint16_t>(low | ((high & 0x01) << 8));
        // For a second byte of 0x1B the key code is 13 and the low bit sets condition 0x100.
        action.keyCode = high >> 1;
        // The size includes the header, so 10 leaves 6 bytes of code. Size 0 marks the last block,
        // which runs to the end, and too large a size is cut to what is left.
        const size_t end = size == 0 ? rest.size() : std::min<size_t>(size, rest.size());
        if (end < 4)
            break;
        action.code = blockOf(rest.subspan(4, end - 4));
        button.actions.push_back(std::move(action));
        if (size == 0)
            break;
        rest = rest.subspan(end);
    }
}

}  // namespace

std::unique_ptr<SpriteCharacter> decodeSprite(const SwfTag& tag, int swfVersion)
{
    SwfBitReader reader(tag.body);
    auto sprite = std::make_unique<SpriteCharacter>(reader.u16());
    reader.u16();  // declared frame count; the ShowFrame tags decide
    if (reader.overrun())
        return nullptr;
    sprite->timeline = timelineOfSpriteTags(std::span<const uint8_t>(tag.body).subspan(reader.position()), swfVersion);
    return sprite;
}

std::unique_ptr<ButtonCharacter> decodeButton(const SwfTag& tag, const SwfTag* colorTransform)
{
    const bool version2 = tag.code == TAG_DEFINE_BUTTON2;
    SwfBitReader reader(tag.body);
    auto button = std::make_unique<ButtonCharacter>(reader.u16());
    size_t actionsAt = 0;
    if (version2) {
        button->trackAsMenu = reader.u8() & 0x01;
        // The offset counts from its own field, which lies at byte 3: an offset of 20 puts the
        // actions at byte 23.
        const size_t offsetField = reader.position();
        const uint16_t actionOffset = reader.u16();
        if (actionOffset != 0)
            actionsAt = offsetField + actionOffset;
    }
    while (!reader.overrun()) {
        const uint8_t flags = reader.u8();
        if (flags == 0)
            break;
        ButtonCharacter::Record record;
        record.states = flags & 0x0F;
        record.characterId = reader.u16();
        record.depth = reader.u16();
        record.matrix = readMatrix(reader);
        if (version2) {
            record.colorTransform = readColorTransform(reader, true);
            if (flags & 0x10)
                record.effects.filters = readFilterList(reader);
            if (flags & 0x20)
                record.effects.blendMode = blendModeOf(reader.u8());
        }
        if (reader.overrun())
            return nullptr;
        button->records.push_back(record);
    }
    if (reader.overrun())
        return nullptr;
    // The one tint applies to all records; if its tag is too short, they keep their own transforms
    // and the button is still returned.
    if (!version2 && colorTransform) {
        SwfBitReader cxformReader(colorTransform->body);
        cxformReader.u16();  // the button's id
        const ColorTransform tint = readColorTransform(cxformReader, false);
        if (!cxformReader.overrun())
            for (ButtonCharacter::Record& record : button->records)
                record.colorTransform = tint;
    }
    // The reader now stands just behind the zero byte, so the rest of the body is the button's
    // only action block.
    if (!version2)
        button->actions.push_back({BUTTON_OVER_DOWN_TO_OVER_UP, 0, blockOf(reader.bytes(reader.remaining()))});
    else if (actionsAt)
        readConditionalActions(tag, actionsAt, *button);
    return button;
}

}  // namespace flash
