#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"
#include "platform/flash/swf/ShapeDecoder.h"

#include <memory>

namespace flash {

// DefineMorphShape 1 and 2; null when the tag is damaged.
std::unique_ptr<MorphShapeCharacter> decodeMorphShape(const SwfTag& tag, const BitmapLookup& bitmaps);

// The styles and edges between start (t = 0) and end (t = 1).
StyleGroup interpolateStyles(const StyleGroup& start, const StyleGroup& end, double t);
std::vector<ShapeEdge> interpolateEdges(const std::vector<ShapeEdge>& start, const std::vector<ShapeEdge>& end,
                                        double t);

}  // namespace flash
