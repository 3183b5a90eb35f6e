/*
 * Indexes a movie's definition tags by character id, and decodes a character when it is first
 * asked for. The constructor goes through all frames once, gathering the JPEG tables and font info
 * tags too, so a font finds its info even if that comes later in the movie. get() decodes through
 * decode(), whose lookups lead back into get() for the fonts and bitmaps a definition refers to.
 * Entries point at tags inside the movie, so m_movie must stay alive as long as they do.
 */
#include "platform/flash/render/CharacterDictionary.h"

#include "platform/flash/SwfBitReader.h"
#include "platform/flash/render/BitmapDecoder.h"
#include "platform/flash/render/MorphShapeDecoder.h"
#include "platform/flash/render/ShapeDecoder.h"
#include "platform/flash/render/SpriteDecoder.h"
#include "platform/flash/render/TextDecoder.h"

namespace flash {

namespace {

// TAG_DEFINE_SPRITE, which the switches below also use, comes from an included header.
enum : uint16_t {
    TAG_DEFINE_SHAPE = 2,
    TAG_DEFINE_BITS = 6,
    TAG_DEFINE_BUTTON = 7,
    TAG_JPEG_TABLES = 8,
    TAG_DEFINE_FONT = 10,
    TAG_DEFINE_TEXT = 11,
    TAG_DEFINE_FONT_INFO = 13,
    TAG_DEFINE_BITS_LOSSLESS = 20,
    TAG_DEFINE_BITS_JPEG2 = 21,
    TAG_DEFINE_SHAPE2 = 22,
    TAG_DEFINE_SHAPE3 = 32,
    TAG_DEFINE_TEXT2 = 33,
    TAG_DEFINE_BUTTON2 = 34,
    TAG_DEFINE_BITS_JPEG3 = 35,
    TAG_DEFINE_BITS_LOSSLESS2 = 36,
    TAG_DEFINE_EDIT_TEXT = 37,
    TAG_DEFINE_MORPH_SHAPE = 46,
    TAG_DEFINE_FONT2 = 48,
    TAG_DEFINE_FONT_INFO2 = 62,
    TAG_DEFINE_FONT3 = 75,
    TAG_DEFINE_SHAPE4 = 83,
    TAG_DEFINE_MORPH_SHAPE2 = 84,
    TAG_DEFINE_BITS_JPEG4 = 90,
};

// The id is the body's first two bytes, low byte first: 0x2C 0x01 is 300. A shorter body gives 0.
uint16_t leadingId(const SwfTag& tag)
{
    return tag.body.size() >= 2 ? static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8)) : 0;
}

}  // namespace

// Keep these codes in step with decode(): a code missing here is not indexed, and one missing
// there yields a null character. JPEG tables and font infos are left out because they add to other
// characters.
bool CharacterDictionary::isDefinitionTag(uint16_t code)
{
    switch (code) {
    case TAG_DEFINE_SHAPE: case TAG_DEFINE_SHAPE2: case TAG_DEFINE_SHAPE3: case TAG_DEFINE_SHAPE4:
    case TAG_DEFINE_MORPH_SHAPE: case TAG_DEFINE_MORPH_SHAPE2:
    case TAG_DEFINE_BITS: case TAG_DEFINE_BITS_JPEG2: case TAG_DEFINE_BITS_JPEG3: case TAG_DEFINE_BITS_JPEG4:
    case TAG_DEFINE_BITS_LOSSLESS: case TAG_DEFINE_BITS_LOSSLESS2:
    case TAG_DEFINE_FONT: case TAG_DEFINE_FONT2: case TAG_DEFINE_FONT3:
    case TAG_DEFINE_TEXT: case TAG_DEFINE_TEXT2: case TAG_DEFINE_EDIT_TEXT:
    case TAG_DEFINE_SPRITE: case TAG_DEFINE_BUTTON: case TAG_DEFINE_BUTTON2:
        return true;
    default:
        return false;
    }
}

CharacterDictionary::CharacterDictionary(std::shared_ptr<const SwfMovie> movie) : m_movie(std::move(movie))
{
    for (int frame = 0; frame < m_movie->frameCount(); ++frame) {
        for (const SwfTag& tag : m_movie->frames[static_cast<size_t>(frame)].tags) {
            // The first tables that aren't empty are kept; later ones are passed over.
            if (tag.code == TAG_JPEG_TABLES && m_jpegTables.isEmpty()) {
                m_jpegTables = QByteArray(reinterpret_cast<const char*>(tag.body.data()),
                                          static_cast<qsizetype>(tag.body.size()));
            } else if (tag.code == TAG_DEFINE_FONT_INFO || tag.code == TAG_DEFINE_FONT_INFO2) {
                // A font may have several info tags; they are kept in movie order under the font's
                // id.
                m_fontInfos[leadingId(tag)].push_back(&tag);
            } else if (isDefinitionTag(tag.code) && tag.body.size() >= 2) {
                // The first definition of an id wins, as in the player.
                const uint16_t id = leadingId(tag);
                // A repeated id fails to insert, which keeps it out of m_definitions as well.
                if (m_entries.emplace(id, Entry{&tag, nullptr, false}).second)
                    m_definitions.push_back({id, tag.code, frame});
            }
        }
    }
}

// Null means an unknown id or a definition that didn't decode. The dictionary keeps ownership of
// the character.
const Character* CharacterDictionary::get(uint16_t id)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return nullptr;
    Entry& entry = found->second;
    if (!entry.decoded) {
        // While a character is being decoded, a request for its own id finds the flag set and gets
        // the still empty pointer. A failed decode is remembered in the same way and isn't tried
        // again.
        entry.decoded = true;  // set first, so a definition that refers to itself ends
        entry.character = decode(*entry.tag);
    }
    return entry.character.get();
}

const FontCharacter* CharacterDictionary::font(uint16_t id)
{
    const Character* c = get(id);
    // The kind is checked before the cast, so an id that belongs to another sort of character
    // gives null.
    return c && c->kind == Character::Kind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
}

const BitmapCharacter* CharacterDictionary::bitmap(uint16_t id)
{
    const Character* c = get(id);
    return c && c->kind == Character::Kind::Bitmap ? static_cast<const BitmapCharacter*>(c) : nullptr;
}

std::unique_ptr<Character> CharacterDictionary::decode(const SwfTag& tag)
{
    // Both lookups may re-enter get() while the outer decode is still running. That adds no
    // entries, so the outer call's entry stays in place.
    const BitmapLookup bitmaps = [this](uint16_t id) { return bitmap(id); };
    const FontLookup fonts = [this](uint16_t id) { return font(id); };
    const int version = m_movie->header.version;
    switch (tag.code) {
    case TAG_DEFINE_SHAPE: case TAG_DEFINE_SHAPE2: case TAG_DEFINE_SHAPE3: case TAG_DEFINE_SHAPE4:
        return decodeShape(tag, bitmaps);
    case TAG_DEFINE_MORPH_SHAPE: case TAG_DEFINE_MORPH_SHAPE2:
        return decodeMorphShape(tag, bitmaps);
    case TAG_DEFINE_BITS: case TAG_DEFINE_BITS_JPEG2: case TAG_DEFINE_BITS_JPEG3: case TAG_DEFINE_BITS_JPEG4:
    case TAG_DEFINE_BITS_LOSSLESS: case TAG_DEFINE_BITS_LOSSLESS2:
        return decodeBitmap(tag, m_jpegTables);
    case TAG_DEFINE_FONT: case TAG_DEFINE_FONT2: case TAG_DEFINE_FONT3: {
        // Looked up with find(), so a font without info tags gets an empty list and leaves no
        // entry behind.
        const auto infos = m_fontInfos.find(leadingId(tag));
        return decodeFont(tag, infos == m_fontInfos.end() ? std::vector<const SwfTag*>{} : infos->second, version);
    }
    case TAG_DEFINE_TEXT: case TAG_DEFINE_TEXT2:
        return decodeText(tag, fonts);
    case TAG_DEFINE_EDIT_TEXT:
        return decodeEditText(tag, fonts, version);
    case TAG_DEFINE_SPRITE:
        // Sprites and buttons are decoded from their tag alone, without a lookup for other
        // characters.
        return decodeSprite(tag);
    case TAG_DEFINE_BUTTON: case TAG_DEFINE_BUTTON2:
        return decodeButton(tag);
    default:
        return nullptr;
    }
}

}  // namespace flash
