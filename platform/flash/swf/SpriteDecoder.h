#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <memory>

namespace flash {

// DefineSprite: its own timeline of display-list changes.
std::unique_ptr<SpriteCharacter> decodeSprite(const SwfTag& tag, int swfVersion);
// DefineButton and DefineButton2: the characters of each state and the actions.
// `colorTransform`: the DefineButtonCxform of a DefineButton, which tints all its characters.
std::unique_ptr<ButtonCharacter> decodeButton(const SwfTag& tag, const SwfTag* colorTransform = nullptr);

}  // namespace flash
