#pragma once

#include "platform/flash/swf/BitmapMemory.h"
#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace flash {

class AssetImports;

// The movie's characters by id. Definition tags are indexed up front and
// decoded the first time a character is asked for, then kept; a damaged
// definition yields null (the character draws nothing) and is not retried.
//
// Old movies (and ffmpeg's SWF muxer) free an id and define it again in a
// later frame, so each id holds its definitions in frame order and a lookup
// names the root frame it is made for.
class CharacterDictionary {
public:
    explicit CharacterDictionary(std::shared_ptr<const SwfMovie> movie,
                                 qint64 bitmapBudget = BitmapMemory::kDefaultBudget);
    // A movie imported by others (`importers`, their files), its pictures charged to their `bitmapMemory`.
    CharacterDictionary(std::shared_ptr<const SwfMovie> movie, std::shared_ptr<BitmapMemory> bitmapMemory,
                        const QStringList& importers);
    ~CharacterDictionary();

    const std::shared_ptr<const SwfMovie>& movie() const { return m_movie; }

    // The character `id` as defined at root frame `frame`.
    std::shared_ptr<const Character> get(uint16_t id, int frame);

    struct Definition {
        uint16_t id;
        uint16_t tagCode;
        int frame;  // root frame of the definition
    };
    const std::vector<Definition>& definitions() const { return m_definitions; }

    // The dictionary whose ids the parts of character `id` (a clip or a
    // button) name: another movie's for an imported one; null for this one.
    std::shared_ptr<CharacterDictionary> partsDictionary(uint16_t id) const;

    // The character the movie exports under `name` (any case), or 0.
    uint16_t exportedId(const QString& name);

    // What the movie's decoded bitmaps take; a renderer starts a paint on it.
    BitmapMemory& bitmapMemory() { return *m_bitmapMemory; }
    const std::shared_ptr<BitmapMemory>& sharedBitmapMemory() const { return m_bitmapMemory; }

    static bool isDefinitionTag(uint16_t code);

private:
    using Dependency = std::pair<uint16_t, size_t>;  // id and definition index
    struct Decoded {
        std::shared_ptr<const Character> character;
        std::vector<Dependency> dependencies;  // redefined ids it was decoded against
    };
    struct Definitions {
        std::vector<std::pair<int, const SwfTag*>> byFrame;
        std::unordered_map<size_t, std::vector<Decoded>> decoded;  // by definition, those asked for
    };

    size_t definitionAt(const Definitions& definitions, int frame) const;
    std::unique_ptr<Character> decode(const SwfTag& tag, int frame);
    std::shared_ptr<const Character> dependency(uint16_t id, int frame);
    std::optional<QRectF> scalingGridOf(uint16_t id) const;

    std::shared_ptr<const SwfMovie> m_movie;
    std::unordered_map<uint16_t, Definitions> m_entries;
    std::unordered_map<uint16_t, std::vector<const SwfTag*>> m_fontInfos;
    std::unordered_map<uint16_t, std::vector<const SwfTag*>> m_videoFrames;  // by stream id
    std::unordered_map<uint16_t, const SwfTag*> m_buttonColorTransforms;   // DefineButtonCxform by button id
    std::unordered_map<uint16_t, const SwfTag*> m_scalingGrids;            // DefineScalingGrid by character id
    std::vector<Definition> m_definitions;
    QByteArray m_jpegTables;
    std::shared_ptr<BitmapMemory> m_bitmapMemory;
    std::unique_ptr<AssetImports> m_imports;
    std::optional<std::map<QString, uint16_t>> m_exports;  // read when first asked for  // characters taken from movies beside this one
    std::set<Dependency> m_decoding;                  // guards against definitions that refer to themselves
    std::vector<std::vector<Dependency>> m_recording;  // dependencies of the decodes under way
};

}  // namespace flash
