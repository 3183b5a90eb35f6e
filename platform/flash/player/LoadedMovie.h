#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace flash {

class BitmapMemory;
class CharacterDictionary;
struct BitmapCharacter;
struct SpriteCharacter;
struct SwfMovie;

// A movie or a picture loaded into a clip or a level (loadMovie,
// MovieClipLoader). A movie keeps its own characters, exports and init
// actions beside those of the movie that loaded it; a picture is a clip of
// one frame showing it.
struct LoadedMovie {
    QString url;     // as scripts see it (_url): the file it came from, as a file: URL
    qint64 bytes = 0;
    std::shared_ptr<const SwfMovie> movie;            // null for a picture
    std::shared_ptr<CharacterDictionary> dictionary;  // null for a picture
    std::shared_ptr<const SpriteCharacter> root;      // its root timeline
    std::shared_ptr<const BitmapCharacter> picture;   // null for a movie
    // The DoInitAction blocks already queued, by sprite, and up to which root frame.
    std::set<uint16_t> initActionsRun;
    int initActionsQueuedTo = -1;

    // The SWF movie or the JPEG, PNG or GIF picture in `bytes`, read from
    // `path`, its pictures charged to `memory`; null (with the reason in
    // `why`) when the bytes hold neither.
    static std::shared_ptr<LoadedMovie> fromBytes(const QByteArray& bytes, const QString& path,
                                                  const std::shared_ptr<BitmapMemory>& memory, QString* why);
};

}  // namespace flash
