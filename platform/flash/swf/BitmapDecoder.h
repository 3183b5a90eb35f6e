#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <QByteArray>

#include <memory>

namespace flash {

class BitmapMemory;

// Pictures declaring more pixels than this are damaged bitmaps.
inline constexpr qint64 kMaxBitmapPixels = 8192LL * 8192LL;

// DefineBits (with the movie's JPEGTables), DefineBitsJPEG 2-4 and
// DefineBitsLossless 1-2. Reads the id and the size; the pixels are decoded
// when the bitmap is first drawn, charged to `memory`. Null when the tag is
// damaged or holds something other than a JPEG, PNG or GIF picture or
// lossless pixels. `tag` is kept for decoding (an aliasing pointer into its
// movie keeps the movie alive).
std::unique_ptr<BitmapCharacter> decodeBitmap(std::shared_ptr<const SwfTag> tag, const QByteArray& jpegTables,
                                              std::shared_ptr<BitmapMemory> memory);

}  // namespace flash
