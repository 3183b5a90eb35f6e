/*
 * Turns a movie's tags into characters on demand. The constructor walks the frames once and files
 * pointers to the tags by id; get then picks the definition in force at a frame, looks for a
 * decoded copy that still matches and otherwise runs decode. Decoding a shape or a text calls get
 * again for its bitmaps or fonts, and m_recording notes which redefined ids were used, so a copy
 * is reused only while those ids resolve the same way. The tag pointers lead into m_movie, which
 * the dictionary shares ownership of.
 */
#include "platform/flash/swf/CharacterDictionary.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/AssetImports.h"
#include "platform/flash/swf/BitmapDecoder.h"
#include "platform/flash/swf/Exports.h"
#include "platform/flash/swf/MorphShapeDecoder.h"
#include "platform/flash/swf/ShapeDecoder.h"
#include "platform/flash/swf/SpriteDecoder.h"
#include "platform/flash/swf/SwfRecords.h"
#include "platform/flash/swf/TextDecoder.h"
#include "platform/flash/swf/VideoTags.h"

#include <QFileInfo>

#include <algorithm>

namespace flash {

namespace {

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
    TAG_DEFINE_BUTTON_CXFORM = 23,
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
    TAG_DEFINE_SCALING_GRID = 78,
    TAG_DEFINE_SHAPE4 = 83,
    TAG_DEFINE_MORPH_SHAPE2 = 84,
    TAG_DEFINE_BITS_JPEG4 = 90,
};

// The first two body bytes hold the id, low byte first: 0x05 0x01 gives 0x0105, or 261. A body
// that is too short gives 0, which callers cannot tell from a real id 0.
uint16_t leadingId(const SwfTag& tag)
{
    return tag.body.size() >= 2 ? static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8)) : 0;
}

}  // namespace

// True only for tags that create a character. Tags that add to one, such as font info, button
// colour transforms and scaling grids, give false and are indexed separately by the constructor.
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
    case TAG_DEFINE_VIDEO_STREAM:
        return true;
    default:
        return false;
    }
}

CharacterDictionary::CharacterDictionary(std::shared_ptr<const SwfMovie> movie, qint64 bitmapBudget)
    : CharacterDictionary(std::move(movie), std::make_shared<BitmapMemory>(bitmapBudget), {})
{
}

// Defaulted here because m_imports is a unique_ptr to AssetImports, which the header only
// forward-declares.
CharacterDictionary::~CharacterDictionary() = default;

CharacterDictionary::CharacterDictionary(std::shared_ptr<const SwfMovie> movie,
                                         std::shared_ptr<BitmapMemory> bitmapMemory, const QStringList& importers)
    : m_movie(std::move(movie)), m_bitmapMemory(std::move(bitmapMemory))
{
    // canonicalFilePath is empty when the file does not exist, and such a movie adds nothing to
    // the chain handed to its imports.
    const QString file = QFileInfo(m_movie->sourcePath).canonicalFilePath();
    const QStringList chain = file.isEmpty() ? importers : importers + QStringList{file};
    m_imports = std::make_unique<AssetImports>(*m_movie, m_bitmapMemory, chain);
    for (int frame = 0; frame < m_movie->frameCount(); ++frame) {
        for (const SwfTag& tag : m_movie->frames[static_cast<size_t>(frame)].tags) {
            if (tag.code == TAG_JPEG_TABLES && m_jpegTables.isEmpty()) {
                m_jpegTables = QByteArray(reinterpret_cast<const char*>(tag.body.data()),
                                          static_cast<qsizetype>(tag.body.size()));
            } else if (tag.code == TAG_VIDEO_FRAME) {
                m_videoFrames[videoFrameStream(tag)].push_back(&tag);
            } else if (tag.code == TAG_DEFINE_BUTTON_CXFORM) {
                m_buttonColorTransforms.try_emplace(leadingId(tag), &tag);
            } else if (tag.code == TAG_DEFINE_SCALING_GRID) {
                m_scalingGrids.try_emplace(leadingId(tag), &tag);
            } else if (tag.code == TAG_DEFINE_FONT_INFO || tag.code == TAG_DEFINE_FONT_INFO2) {
                m_fontInfos[leadingId(tag)].push_back(&tag);
            } else if (isDefinitionTag(tag.code) && tag.body.size() >= 2) {
                // The size test above keeps a truncated tag from being filed under id 0. Frames
                // are visited in order, so byFrame ends up sorted, as definitionAt needs, and no
                // entry is left with an empty byFrame.
                const uint16_t id = leadingId(tag);
                Definitions& entry = m_entries[id];
                entry.byFrame.emplace_back(frame, &tag);
                m_definitions.push_back({id, tag.code, frame});
            }
        }
    }
}

size_t CharacterDictionary::definitionAt(const Definitions& definitions, int frame) const
{
    // The last definition at or before the frame; a use before any definition takes the first.
    const auto& byFrame = definitions.byFrame;
    // Searching from the second element keeps the index from going below 0, but needs a non-empty
    // byFrame. With definitions at frames 3, 10 and 20, frame 12 stops at 20 and gives index 1;
    // frame 1 stops at 10 and gives 0.
    const auto after = std::upper_bound(byFrame.begin() + 1, byFrame.end(), frame,
                                        [](int f, const std::pair<int, const SwfTag*>& d) { return f < d.first; });
    return static_cast<size_t>(after - byFrame.begin()) - 1;
}

std::shared_ptr<const Character> CharacterDictionary::get(uint16_t id, int frame)
{
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return m_imports->get(id);
    Definitions& entry = found->second;
    const size_t index = definitionAt(entry, frame);
    // Noted before the cache is searched, so the character being decoded records the dependency
    // even when this one is already decoded. An id with a single definition resolves the same at
    // any frame and needs no record.
    if (entry.byFrame.size() > 1 && !m_recording.empty())
        m_recording.back().emplace_back(id, index);

    // The reference stays valid while decode calls get again, since unordered_map keeps references
    // to its elements when it grows.
    auto& decoded = entry.decoded[index];
    for (const Decoded& candidate : decoded) {
        // A shape decoded at frame 3 with bitmap 5, itself defined at frames 0 and 7, has recorded
        // (5, 0). At frame 8 bitmap 5 resolves to index 1, so that copy is skipped and the shape
        // is decoded again.
        const bool current = std::all_of(candidate.dependencies.begin(), candidate.dependencies.end(),
                                          [&](const Dependency& d) {
                                              return definitionAt(m_entries.at(d.first), frame) == d.second;
                                          });
        if (current)
            return candidate.character;
    }
    // A definition that reaches itself gets null for the inner request, which ends the recursion;
    // nothing is cached for that request.
    const Dependency self{id, index};
    if (m_decoding.count(self))
        return nullptr;
    m_decoding.insert(self);
    m_recording.emplace_back();
    std::shared_ptr<const Character> character = decode(*entry.byFrame[index].second, frame);
    Decoded result{std::move(character), std::move(m_recording.back())};
    m_recording.pop_back();
    m_decoding.erase(self);
    // Redefined characters (a new picture every frame) are not all kept: the
    // display list holds on to the ones it shows.
    constexpr size_t kKeptPerDefinition = 4;
    if (decoded.size() >= kKeptPerDefinition)
        decoded.erase(decoded.begin());
    decoded.push_back(result);
    return result.character;
}

std::shared_ptr<CharacterDictionary> CharacterDictionary::partsDictionary(uint16_t id) const
{
    if (m_entries.count(id))
        return nullptr;
    uint16_t sourceId = 0;
    std::shared_ptr<CharacterDictionary> source = m_imports->sourceOf(id, sourceId);
    if (!source)
        return nullptr;
    // The source may have imported the character itself, so the search goes on there; null means
    // source is the last dictionary in the chain.
    std::shared_ptr<CharacterDictionary> further = source->partsDictionary(sourceId);
    return further ? further : source;
}

uint16_t CharacterDictionary::exportedId(const QString& name)
{
    if (!m_exports)
        m_exports = readExports(*m_movie);
    const auto found = m_exports->find(name.toLower());
    return found == m_exports->end() ? 0 : found->second;
}

std::optional<QRectF> CharacterDictionary::scalingGridOf(uint16_t id) const
{
    const auto found = m_scalingGrids.find(id);
    if (found == m_scalingGrids.end())
        return std::nullopt;
    SwfBitReader reader(found->second->body);
    reader.u16();  // id
    const QRectF grid = readRect(reader);
    // isValid needs a positive width and height, so an empty grid counts as none.
    if (reader.overrun() || !grid.isValid())
        return std::nullopt;
    return grid;
}

std::unique_ptr<Character> CharacterDictionary::decode(const SwfTag& tag, int frame)
{
    const BitmapLookup bitmaps = [this, frame](uint16_t id) -> std::shared_ptr<const BitmapCharacter> {
        auto c = get(id, frame);
        // An id of another kind counts as missing, which also makes the cast below valid.
        if (!c || c->kind != Character::Kind::Bitmap)
            return nullptr;
        return std::static_pointer_cast<const BitmapCharacter>(c);
    };
    // Text decoders copy the glyphs they use, so the font need not outlive the call.
    std::vector<std::shared_ptr<const Character>> fontsUsed;
    const FontLookup fonts = [this, frame, &fontsUsed](uint16_t id) -> const FontCharacter* {
        auto c = get(id, frame);
        if (!c || c->kind != Character::Kind::Font)
            return nullptr;
        // Holds the font while its raw pointer is in use, as a later get may drop it from the
        // cache.
        fontsUsed.push_back(c);
        return static_cast<const FontCharacter*>(c.get());
    };
    const int version = m_movie->header.version;
    switch (tag.code) {
    case TAG_DEFINE_SHAPE: case TAG_DEFINE_SHAPE2: case TAG_DEFINE_SHAPE3: case TAG_DEFINE_SHAPE4:
        return decodeShape(tag, bitmaps);
    case TAG_DEFINE_MORPH_SHAPE: case TAG_DEFINE_MORPH_SHAPE2:
        return decodeMorphShape(tag, bitmaps);
    case TAG_DEFINE_BITS: case TAG_DEFINE_BITS_JPEG2: case TAG_DEFINE_BITS_JPEG3: case TAG_DEFINE_BITS_JPEG4:
    case TAG_DEFINE_BITS_LOSSLESS: case TAG_DEFINE_BITS_LOSSLESS2:
        // This aliasing pointer shares ownership of the movie but points at the tag, so whoever
        // keeps it keeps the tag's bytes alive even after the dictionary is gone.
        return decodeBitmap(std::shared_ptr<const SwfTag>(m_movie, &tag), m_jpegTables, m_bitmapMemory);
    case TAG_DEFINE_FONT: case TAG_DEFINE_FONT2: case TAG_DEFINE_FONT3: {
        const auto infos = m_fontInfos.find(leadingId(tag));
        return decodeFont(tag, infos == m_fontInfos.end() ? std::vector<const SwfTag*>{} : infos->second, version);
    }
    case TAG_DEFINE_TEXT: case TAG_DEFINE_TEXT2:
        return decodeText(tag, fonts);
    case TAG_DEFINE_EDIT_TEXT:
        return decodeEditText(tag, fonts, version);
    case TAG_DEFINE_SPRITE: {
        auto sprite = decodeSprite(tag, version);
        if (sprite)
            sprite->scalingGrid = scalingGridOf(sprite->id);
        return sprite;
    }
    case TAG_DEFINE_BUTTON: case TAG_DEFINE_BUTTON2: {
        const auto tint = m_buttonColorTransforms.find(leadingId(tag));
        auto button = decodeButton(tag, tint == m_buttonColorTransforms.end() ? nullptr : tint->second);
        if (button)
            button->scalingGrid = scalingGridOf(button->id);
        return button;
    }
    case TAG_DEFINE_VIDEO_STREAM:
        return decodeVideoStream(tag, m_videoFrames[leadingId(tag)], m_movie);
    default:
        return nullptr;
    }
}

}  // namespace flash
