/*
 * Merges and compares text formats whose attributes are optional, where unset means that the
 * format says nothing about that attribute. apply() and takeParagraph() lay the set attributes of
 * one format over another, and intersect() reduces a format to what it shares with another. A new
 * attribute has to be added to each of these lists that concerns it.
 */
#include "platform/flash/player/TextFormat.h"

namespace flash {

namespace {

template <typename T>
void take(std::optional<T>& to, const std::optional<T>& from)
{
    if (from)
        to = from;
}

// An attribute set on one side only counts as different and is cleared.
template <typename T>
void keepIfEqual(std::optional<T>& mine, const std::optional<T>& other)
{
    if (mine != other)
        mine.reset();
}

}  // namespace

TextFormat TextFormat::defaults()
{
    TextFormat f;
    f.font = QStringLiteral("Times New Roman");
    f.size = 12;
    f.color = 0x000000;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    // Set to empty rather than left unset, so that applying these defaults clears an earlier link.
    f.url = QString();
    f.target = QString();
    f.align = QStringLiteral("left");
    f.leftMargin = 0;
    f.rightMargin = 0;
    f.indent = 0;
    f.leading = 0;
    f.blockIndent = 0;
    f.bullet = false;
    f.tabStops = std::vector<double>{};
    return f;
}

void TextFormat::apply(const TextFormat& o)
{
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(url, o.url);
    take(target, o.target);
    takeParagraph(o);
}

void TextFormat::takeParagraph(const TextFormat& o)
{
    take(align, o.align);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(leading, o.leading);
    take(blockIndent, o.blockIndent);
    take(bullet, o.bullet);
    take(tabStops, o.tabStops);
}

// Can be folded over many formats: once cleared, an attribute stays unset. Sizes 12, 14, 12 leave
// no size.
void TextFormat::intersect(const TextFormat& o)
{
    keepIfEqual(font, o.font);
    keepIfEqual(size, o.size);
    keepIfEqual(color, o.color);
    keepIfEqual(bold, o.bold);
    keepIfEqual(italic, o.italic);
    keepIfEqual(underline, o.underline);
    keepIfEqual(url, o.url);
    keepIfEqual(target, o.target);
    keepIfEqual(align, o.align);
    keepIfEqual(leftMargin, o.leftMargin);
    keepIfEqual(rightMargin, o.rightMargin);
    keepIfEqual(indent, o.indent);
    keepIfEqual(leading, o.leading);
    keepIfEqual(blockIndent, o.blockIndent);
    keepIfEqual(bullet, o.bullet);
    keepIfEqual(tabStops, o.tabStops);
}

// Decides which neighbouring characters TextField::document() inserts as one run with one format.
// Paragraph attributes are left out because they are read once per paragraph there.
bool TextFormat::sameCharacters(const TextFormat& o) const
{
    return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic
           && underline == o.underline && url == o.url && target == o.target;
}

}  // namespace flash
