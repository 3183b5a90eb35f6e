#pragma once

#include "platform/flash/SwfMovie.h"
#include "platform/flash/render/Characters.h"

#include <QByteArray>

#include <memory>
#include <unordered_map>
#include <vector>

namespace flash {

// The movie's characters by id. Definition tags are indexed up front and
// decoded the first time a character is asked for, then kept; a damaged
// definition yields null (the character draws nothing) and is not retried.
class CharacterDictionary {
public:
    explicit CharacterDictionary(std::shared_ptr<const SwfMovie> movie);

    const Character* get(uint16_t id);

    struct Definition {
        uint16_t id;
        uint16_t tagCode;
        int frame;  // root frame of the definition
    };
    const std::vector<Definition>& definitions() const { return m_definitions; }

    static bool isDefinitionTag(uint16_t code);

private:
    struct Entry {
        const SwfTag* tag = nullptr;
        std::unique_ptr<Character> character;
        bool decoded = false;
    };

    std::unique_ptr<Character> decode(const SwfTag& tag);
    const FontCharacter* font(uint16_t id);
    const BitmapCharacter* bitmap(uint16_t id);

    std::shared_ptr<const SwfMovie> m_movie;
    std::unordered_map<uint16_t, Entry> m_entries;
    std::unordered_map<uint16_t, std::vector<const SwfTag*>> m_fontInfos;
    std::vector<Definition> m_definitions;
    QByteArray m_jpegTables;
};

}  // namespace flash
