#pragma once

#include "platform/flash/swf/SwfMovie.h"

#include <QString>

#include <cstdint>
#include <map>

namespace flash {

// The characters a movie exports by name (ExportAssets), by lower-cased name:
// scripts find them that way. `withClassNames` adds the class names of
// SymbolClass, which StartSound2 also uses.
std::map<QString, uint16_t> readExports(const SwfMovie& movie, bool withClassNames = false);

}  // namespace flash
