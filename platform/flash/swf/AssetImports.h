#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace flash {

class BitmapMemory;
class CharacterDictionary;
struct Character;
struct SwfMovie;

// The characters a movie takes from other movies (ImportAssets and
// ImportAssets2), each found by the name the other movie exports it under
// (ExportAssets). Only files beside the movie are read: in its folder or
// below, never through an absolute path, a URL, a ".." or a link that leads
// out. An import that is refused or missing leaves its characters undefined
// and says so in one line on standard error.
class AssetImports {
public:
    // `chain`: the files of the movies importing this one, which it may not import again.
    AssetImports(const SwfMovie& movie, const std::shared_ptr<BitmapMemory>& memory, const QStringList& chain);
    ~AssetImports();

    // The imported character `id` names; null when it names none.
    std::shared_ptr<const Character> get(uint16_t id) const;
    bool empty() const { return m_byId.empty(); }

    // The file `url` names beside the movie in `movieFolder`, or none with
    // the reason in `refusal`.
    static std::optional<QString> resolve(const QString& movieFolder, const QString& url, QString& refusal);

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
