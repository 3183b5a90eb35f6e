#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace flash {

class BitmapMemory;
class CharacterDictionary;
struct Character;
struct SwfMovie;

// The characters a movie takes from other movies (ImportAssets and
// ImportAssets2), each found by the name the other movie exports it under
// (ExportAssets). Only files beside the movie are read, by the rules of
// MovieFolderFiles (its folder and below, never the network). A clip or a
// button keeps naming its parts in its own movie's dictionary (sourceOf).
// An import that is refused or missing leaves its characters undefined and
// says so in one line on standard error.
class AssetImports {
public:
    // `chain`: the files of the movies importing this one, which it may not import again.
    AssetImports(const SwfMovie& movie, const std::shared_ptr<BitmapMemory>& memory, const QStringList& chain);
    ~AssetImports();

    // The imported character `id` names; null when it names none.
    std::shared_ptr<const Character> get(uint16_t id) const;
    // The dictionary the character `id` comes from, and its id there; null when it is not imported.
    std::shared_ptr<CharacterDictionary> sourceOf(uint16_t id, uint16_t& sourceId) const;
    bool empty() const { return m_byId.empty(); }

    static constexpr int kMaxNesting = 8;  // movies importing from movies importing...

private:
    struct Source {
        std::shared_ptr<CharacterDictionary> dictionary;
        uint16_t id;
    };
    void import(const QString& movieFile, const QString& url, const std::unordered_map<QString, uint16_t>& wanted,
                const std::shared_ptr<BitmapMemory>& memory, const QStringList& chain);

    std::unordered_map<uint16_t, Source> m_byId;
};

}  // namespace flash
