/*
 * Builds a lookup from lower-cased export name to character id by walking the tags of all frames
 * and reading the id and name pairs of the export tags.
 */
#include "platform/flash/swf/Exports.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfRecords.h"

namespace flash {

namespace {

constexpr uint16_t TAG_EXPORT_ASSETS = 56;
constexpr uint16_t TAG_SYMBOL_CLASS = 76;

}  // namespace

std::map<QString, uint16_t> readExports(const SwfMovie& movie, bool withClassNames)
{
    std::map<QString, uint16_t> exports;
    for (const SwfFrame& frame : movie.frames) {
        for (const SwfTag& tag : frame.tags) {
            if (tag.code != TAG_EXPORT_ASSETS && !(withClassNames && tag.code == TAG_SYMBOL_CLASS))
                continue;
            SwfBitReader reader(tag.body);
            for (int count = reader.u16(); count > 0 && !reader.overrun(); --count) {
                const uint16_t id = reader.u16();
                const QString name = readString(reader, movie.header.version);
                // emplace() keeps the first id when a name occurs twice. A pair cut off by the end
                // of the body is not stored.
                if (!reader.overrun())
                    exports.emplace(name.toLower(), id);
            }
        }
    }
    return exports;
}

}  // namespace flash
