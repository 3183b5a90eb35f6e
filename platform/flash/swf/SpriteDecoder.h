#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <memory>

namespace flash {

// DefineSprite: its own timeline of display-list changes.
std::unique_ptr<SpriteCharacter> decodeSprite(const SwfTag& tag);
// DefineButton and DefineButton2: the characters of each state (actions are not read here).
std::unique_ptr<ButtonCharacter> decodeButton(const SwfTag& tag);

}  // namespace flash
