#pragma once

#include "platform/flash/swf/SwfMovie.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

namespace flash {

// Reads a whole SWF file (plain "FWS", zlib "CWS" or LZMA "ZWS") into frames of
// tags. Never fails: a file that cannot be read becomes a movie of 0 frames
// whose `problems` say why; a damaged tag stream keeps the frames before the damage.
//
// The frames are those the tag stream really holds: one per ShowFrame tag, plus
// the tags after the last ShowFrame as one more frame when the header declares
// more frames than there were ShowFrame tags. The declared count stays in
// `header.frameCount`; a movie that declares 340 and shows 340 has 340 frames.
// `sourcePath`: the file the bytes came from, where the movie's imports are looked for.
std::shared_ptr<const SwfMovie> ParseSwf(const QByteArray& fileBytes, const QString& sourcePath = {});
std::shared_ptr<const SwfMovie> ParseSwfFile(const QString& path);

// Bounds that keep a hostile file from exhausting memory.
inline constexpr size_t kMaxSwfBytes = 256u * 1024 * 1024;  // decoded movie size
inline constexpr size_t kMaxSwfTags = 4u * 1024 * 1024;
inline constexpr int kMaxSwfFrames = 65535;  // what the header's frame count can hold

}  // namespace flash
