#pragma once

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <functional>
#include <memory>

namespace flash {

using BitmapLookup = std::function<std::shared_ptr<const BitmapCharacter>(uint16_t)>;

// DefineShape 1-4; null when the tag is damaged.
std::unique_ptr<ShapeCharacter> decodeShape(const SwfTag& tag, const BitmapLookup& bitmaps);

// Pieces shared with morph shapes and fonts. `shapeVersion` is 1 to 4.
FillStyle readFillStyle(SwfBitReader& reader, int shapeVersion, const BitmapLookup& bitmaps);
StyleGroup readStyleArrays(SwfBitReader& reader, int shapeVersion, const BitmapLookup& bitmaps);
FillStyle bitmapFillStyle(uint8_t type, uint16_t bitmapId, const QTransform& matrix, const BitmapLookup& bitmaps);
// The cap and join styles of LINESTYLE2's 2-bit fields.
Qt::PenCapStyle capOf(unsigned cap);
Qt::PenJoinStyle joinOf(unsigned join);

// Reads SHAPERECORDs up to the end record into edges in absolute twips.
// `readNewStyles` handles StateNewStyles (it reads the arrays and returns the new
// fill and line index widths); without it such records are damage. Returns false
// when the records are damaged.
using NewStylesReader = std::function<bool(SwfBitReader&, unsigned& fillBits, unsigned& lineBits)>;
bool readShapeEdges(SwfBitReader& reader, unsigned fillBits, unsigned lineBits, const NewStylesReader& readNewStyles,
                    std::vector<ShapeEdge>& edges);

}  // namespace flash
