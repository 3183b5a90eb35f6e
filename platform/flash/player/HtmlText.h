#pragma once

#include "platform/flash/player/TextFormat.h"

#include <QString>

#include <vector>

namespace flash {

// Text with a full format for each character; paragraphs end in '\r'.
struct StyledText {
    QString text;
    std::vector<TextFormat> formats;  // one per character of `text`

    void append(const QString& more, const TextFormat& format);
};

// The HTML that text fields take: b, i, u, font (face, size, color),
// p (align), br, a (href, target), li, textformat (leftmargin, rightmargin,
// indent, leading, blockindent, tabstops) and the common entities. Unknown
// tags are dropped and their text kept; nothing in the markup fails.
// Without `condenseWhite`, line breaks in the markup break the text too.
StyledText parseHtmlText(const QString& html, const TextFormat& base, bool condenseWhite);

// The markup a field reports as its htmlText: one P (or LI) per paragraph,
// FONT for the character format, TEXTFORMAT for margins and leading.
QString htmlTextOf(const StyledText& styled);

}  // namespace flash
