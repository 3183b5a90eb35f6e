#pragma once

#include "platform/flash/SwfMovie.h"
#include "platform/flash/render/Characters.h"
#include "platform/flash/render/ShapeDecoder.h"

#include <memory>

namespace flash {

// DefineMorphShape 1 and 2; null when the tag is damaged.
std::unique_ptr<MorphShapeCharacter> decodeMorphShape(const SwfTag& tag, const BitmapLookup& bitmaps);

}  // namespace flash
