#pragma once

#include "platform/flash/swf/SwfMovie.h"
#include "platform/flash/swf/Characters.h"

#include <functional>
#include <memory>

namespace flash {

using FontLookup = std::function<const FontCharacter*(uint16_t)>;

// DefineFont 1-3; `fontInfos` are the DefineFontInfo 1/2 tags naming its codes.
std::unique_ptr<FontCharacter> decodeFont(const SwfTag& tag, const std::vector<const SwfTag*>& fontInfos,
                                          int swfVersion);
// DefineText 1/2, laid out into glyph outlines with the fonts it names.
std::unique_ptr<TextCharacter> decodeText(const SwfTag& tag, const FontLookup& fonts);
// DefineEditText; text in an embedded font is laid out into outlines here.
std::unique_ptr<EditTextCharacter> decodeEditText(const SwfTag& tag, const FontLookup& fonts, int swfVersion);

}  // namespace flash
