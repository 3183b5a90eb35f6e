#include "platform/flash/swf/SpriteDecoder.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

enum : uint16_t { TAG_DEFINE_BUTTON2 = 34 };

}  // namespace

std::unique_ptr<SpriteCharacter> decodeSprite(const SwfTag& tag)
{
    SwfBitReader reader(tag.body);
    auto sprite = std::make_unique<SpriteCharacter>(reader.u16());
    reader.u16();  // declared frame count; the ShowFrame tags decide
    if (reader.overrun())
        return nullptr;
    sprite->timeline = timelineOfSpriteTags(std::span<const uint8_t>(tag.body).subspan(reader.position()));
    return sprite;
}

std::unique_ptr<ButtonCharacter> decodeButton(const SwfTag& tag)
{
    const bool version2 = tag.code == TAG_DEFINE_BUTTON2;
    SwfBitReader reader(tag.body);
    auto button = std::make_unique<ButtonCharacter>(reader.u16());
    if (version2) {
        button->trackAsMenu = reader.u8() & 0x01;
        reader.u16();  // offset of the conditional actions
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
                skipFilterList(reader);
            if (flags & 0x20)
                reader.u8();  // blend mode: drawn as normal
        }
        if (reader.overrun())
            return nullptr;
        button->records.push_back(record);
    }
    if (reader.overrun())
        return nullptr;
    return button;
}

}  // namespace flash
