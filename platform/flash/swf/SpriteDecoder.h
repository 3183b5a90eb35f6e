#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <memory>

namespace flash {

// DefineSprite: its own timeline of display-list changes.
std::unique_ptr<SpriteCharacter> decodeSprite(const SwfTag& tag, int swfVersion);
// DefineButton and DefineButton2: the characters of each state and the actions.
std::unique_ptr<ButtonCharacter> decodeButton(const SwfTag& tag);

}  // namespace flash
