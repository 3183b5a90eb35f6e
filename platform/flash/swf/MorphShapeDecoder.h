#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"
#include "platform/flash/swf/ShapeDecoder.h"

#include <memory>

namespace flash {

// DefineMorphShape 1 and 2; null when the tag is damaged.
std::unique_ptr<MorphShapeCharacter> decodeMorphShape(const SwfTag& tag, const BitmapLookup& bitmaps);

}  // namespace flash
