#include "platform/flash/swf/AssetImports.h"

#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfParser.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace flash {

namespace {

enum : uint16_t {
    TAG_EXPORT_ASSETS = 56,
    TAG_IMPORT_ASSETS = 57,
    TAG_IMPORT_ASSETS2 = 71,
};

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
                out.merge(namedIds(reader, movie.header.version));
            }
    return out;
}

bool holdsParts(const CharacterDictionary& dictionary, uint16_t id)
{
    constexpr uint16_t kDefineButton = 7, kDefineButton2 = 34, kDefineSprite = 39;
    const auto& definitions = dictionary.definitions();
    return std::any_of(definitions.begin(), definitions.end(), [id](const CharacterDictionary::Definition& d) {
        return d.id == id && (d.tagCode == kDefineSprite || d.tagCode == kDefineButton || d.tagCode == kDefineButton2);
    });
}

bool isInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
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
            if (!reader.overrun())
                import(movie.sourcePath, url, wanted, memory, chain);
        }
    }
}

AssetImports::~AssetImports() = default;

std::optional<QString> AssetImports::resolve(const QString& movieFolder, const QString& url, QString& refusal)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString relative = QString(url).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty()) {
        refusal = QStringLiteral("no file named");
        return std::nullopt;
    }
    if (relative.startsWith(QLatin1Char('/')) || scheme.match(relative).hasMatch()) {
        refusal = QStringLiteral("only files beside the movie are read, not absolute paths or URLs");
        return std::nullopt;
    }
    const QString folder = QDir::cleanPath(QDir(movieFolder).absolutePath());
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    if (!isInside(path, folder)) {
        refusal = QStringLiteral("only files in the movie's folder and below are read");
        return std::nullopt;
    }
    const QFileInfo file(path);
    if (!file.isFile()) {
        refusal = QStringLiteral("no such file");
        return std::nullopt;
    }
    const QString real = file.canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || !isInside(real, realFolder)) {
        refusal = QStringLiteral("the file links outside the movie's folder");
        return std::nullopt;
    }
    return real;
}

void AssetImports::import(const QString& movieFile, const QString& url,
                          const std::unordered_map<QString, uint16_t>& wanted,
                          const std::shared_ptr<BitmapMemory>& memory, const QStringList& chain)
{
    QString refusal;
    std::optional<QString> file = resolve(QFileInfo(movieFile).absolutePath(), url, refusal);
    if (file && (chain.contains(*file) || chain.size() >= kMaxNesting)) {
        refusal = QStringLiteral("it imports from the movies that import it");
        file.reset();
    }
    std::shared_ptr<const SwfMovie> source = file ? ParseSwfFile(*file) : nullptr;
    if (source && source->frameCount() == 0) {
        refusal = source->problems.join(QLatin1String("; "));
        source.reset();
    }
    if (!source) {
        qWarning().noquote() << QStringLiteral("%1: cannot import from \"%2\": %3").arg(movieFile, url, refusal);
        return;
    }
    const auto exported = exportsOf(*source);
    auto dictionary = std::make_shared<CharacterDictionary>(source, memory, chain);
    QStringList missing;
    for (const auto& [name, id] : wanted) {
        const auto found = exported.find(name);
        // The parts of a clip or button name characters of their own movie, which this one does not hold.
        if (found == exported.end() || holdsParts(*dictionary, found->second))
            missing << name;
        else
            m_byId.try_emplace(id, Source{dictionary, found->second});
    }
    if (!missing.isEmpty()) {
        missing.sort();
        qWarning().noquote() << QStringLiteral("%1: \"%2\" exports no shape, picture, font or text called %3")
                                    .arg(movieFile, url, missing.join(QLatin1String(", ")));
    }
}

std::shared_ptr<const Character> AssetImports::get(uint16_t id) const
{
    const auto found = m_byId.find(id);
    if (found == m_byId.end())
        return nullptr;
    return found->second.dictionary->get(found->second.id, std::numeric_limits<int>::max());
}

}  // namespace flash
