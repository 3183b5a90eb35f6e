#pragma once

#include <cstdint>

namespace flash {

// The format's name of a tag code ("DefineShape", "PlaceObject2", ...), or null when unknown.
const char* tagName(uint16_t code);

}  // namespace flash
