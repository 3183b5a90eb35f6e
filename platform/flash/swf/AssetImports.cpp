/*
 * Resolves a movie's import tags once, at construction, into a table from local character ids to a
 * dictionary and an id in the movie that exports them. Each tag names one file and the wanted
 * names; import() finds and parses that file, matches the names against its exports and records
 * the hits. get() and sourceOf() then only look in this table, so a failed import appears there as
 * an unknown id.
 */
#include "platform/flash/swf/AssetImports.h"

#include "platform/flash/player/MovieFolderFiles.h"

#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfParser.h"

#include <QDebug>

#include <limits>

namespace flash {

namespace {

enum : uint16_t {
    TAG_EXPORT_ASSETS = 56,
    TAG_IMPORT_ASSETS = 57,
    TAG_IMPORT_ASSETS2 = 71,
};

// Strings are UTF-8 from SWF version 6 on; older ones are read as Latin-1.
QString stringOf(std::span<const uint8_t> bytes, int swfVersion)
{
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<qsizetype>(bytes.size());
    return swfVersion >= 6 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

// The names a tag lists with their ids: (id, name) pairs after `reader`'s position.
std::unordered_map<QString, uint16_t> namedIds(SwfBitReader& reader, int swfVersion)
{
    std::unordered_map<QString, uint16_t> out;
    const uint16_t count = reader.u16();
    for (uint16_t i = 0; i < count && !reader.overrun(); ++i) {
        const uint16_t id = reader.u16();
        const QString name = stringOf(reader.cstring(), swfVersion);
        // An entry cut off by the end of the tag is dropped, and a name listed twice keeps its
        // first id.
        if (!reader.overrun())
            out.try_emplace(name, id);
    }
    return out;
}

std::unordered_map<QString, uint16_t> exportsOf(const SwfMovie& movie)
{
    std::unordered_map<QString, uint16_t> out;
    for (const SwfFrame& frame : movie.frames)
        for (const SwfTag& tag : frame.tags)
            if (tag.code == TAG_EXPORT_ASSETS) {
                SwfBitReader reader(tag.body);
                // merge() leaves names already present alone, so the earliest export of a name
                // wins.
                out.merge(namedIds(reader, movie.header.version));
            }
    return out;
}

}  // namespace

AssetImports::AssetImports(const SwfMovie& movie, const std::shared_ptr<BitmapMemory>& memory,
                           const QStringList& chain)
{
    if (movie.sourcePath.isEmpty())
        return;  // a movie read from memory has nothing beside it
    for (const SwfFrame& frame : movie.frames) {
        for (const SwfTag& tag : frame.tags) {
            if (tag.code != TAG_IMPORT_ASSETS && tag.code != TAG_IMPORT_ASSETS2)
                continue;
            SwfBitReader reader(tag.body);
            const QString url = stringOf(reader.cstring(), movie.header.version);
            if (tag.code == TAG_IMPORT_ASSETS2)
                reader.skip(2);  // reserved
            const auto wanted = namedIds(reader, movie.header.version);
            // A tag that ends early imports nothing, not even the entries read whole.
            if (!reader.overrun())
                import(movie.sourcePath, url, wanted, memory, chain);
        }
    }
}

AssetImports::~AssetImports() = default;

void AssetImports::import(const QString& movieFile, const QString& url,
                          const std::unordered_map<QString, uint16_t>& wanted,
                          const std::shared_ptr<BitmapMemory>& memory, const QStringList& chain)
{
    QString refusal;
    QString file = MovieFolderFiles(movieFile).resolve(url, &refusal);
    // Stops circular imports and limits depth: a file already in the chain is refused, and so is
    // any file once the chain holds 8. Both cases give the same message.
    if (!file.isEmpty() && (chain.contains(file) || chain.size() >= kMaxNesting)) {
        refusal = QStringLiteral("it imports from the movies that import it");
        file.clear();
    }
    std::shared_ptr<const SwfMovie> source = file.isEmpty() ? nullptr : ParseSwfFile(file);
    // A movie parsed without a single frame counts as a failed import, with the parser's problems
    // as the reason.
    if (source && source->frameCount() == 0) {
        refusal = source->problems.join(QLatin1String("; "));
        source.reset();
    }
    if (!source) {
        qWarning().noquote() << QStringLiteral("%1: cannot import from \"%2\": %3").arg(movieFile, url, refusal);
        return;
    }
    const auto exported = exportsOf(*source);
    // One dictionary serves all names of this tag, and each table entry shares ownership of it.
    // The chain is passed on to it.
    auto dictionary = std::make_shared<CharacterDictionary>(source, memory, chain);
    QStringList missing;
    for (const auto& [name, id] : wanted) {
        const auto found = exported.find(name);
        if (found == exported.end())
            missing << name;
        else
            m_byId.try_emplace(id, Source{dictionary, found->second});
    }
    if (!missing.isEmpty()) {
        // The hash map has no fixed order; sorting keeps the message the same from run to run.
        missing.sort();
        qWarning().noquote() << QStringLiteral("%1: \"%2\" exports nothing called %3")
                                    .arg(movieFile, url, missing.join(QLatin1String(", ")));
    }
}

// `sourceId` is written only on success; when the result is null it keeps the caller's value.
std::shared_ptr<CharacterDictionary> AssetImports::sourceOf(uint16_t id, uint16_t& sourceId) const
{
    const auto found = m_byId.find(id);
    if (found == m_byId.end())
        return nullptr;
    sourceId = found->second.id;
    return found->second.dictionary;
}

std::shared_ptr<const Character> AssetImports::get(uint16_t id) const
{
    const auto found = m_byId.find(id);
    if (found == m_byId.end())
        return nullptr;
    return found->second.dictionary->get(found->second.id, std::numeric_limits<int>::max());
}

}  // namespace flash
