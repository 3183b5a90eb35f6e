#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <QByteArray>

#include <memory>

namespace flash {

// DefineBits (with the movie's JPEGTables), DefineBitsJPEG 2-4 and
// DefineBitsLossless 1-2; null when the image cannot be decoded.
std::unique_ptr<BitmapCharacter> decodeBitmap(const SwfTag& tag, const QByteArray& jpegTables);

// Inflates zlib data, giving up beyond `maxSize` bytes; empty on failure.
QByteArray inflateBounded(const uint8_t* data, size_t size, size_t maxSize);

}  // namespace flash
