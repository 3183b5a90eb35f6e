#pragma once

#include "platform/flash/player/DisplayObject.h"

#include <cstddef>
#include <optional>

namespace flash {

// A digest of everything an object's layer shows: its characters, placements,
// frames and effects, down through its children. Equal digests mean equal
// pixels, so a filtered layer can be kept while they stay equal. None for an
// object holding text fields, whose text changes without its placement.
std::optional<size_t> layerDigest(const DisplayObject& object);

}  // namespace flash
