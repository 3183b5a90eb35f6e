/*
 * Turns the bodies of font, static text and edit text tags into characters that hold ready-made
 * painter paths. Glyph outlines are decoded once into a font, and the text decoders place copies
 * of them, scaled from the font's em square to the text height. Fonts reach the text decoders
 * through a lookup by id, so a font must be obtainable there before text that uses it is decoded.
 * Fields are read strictly in stream order, and overruns are tested after a batch of reads rather
 * than after each one.
 */
#include "platform/flash/swf/TextDecoder.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/ShapeDecoder.h"
#include "platform/flash/swf/SwfRecords.h"

#include <QTextDocumentFragment>

namespace flash {

namespace {

enum : uint16_t {
    TAG_DEFINE_FONT = 10,
    TAG_DEFINE_TEXT2 = 33,
    TAG_DEFINE_FONT2 = 48,
    TAG_DEFINE_FONT_INFO2 = 62,
    TAG_DEFINE_FONT3 = 75,
};

// Collapses the shape to one fill: each nonzero fill index becomes 1 and lines are dropped, so
// buildShapePaths is asked for a single style. A glyph with nothing to fill gives an empty path,
// as does one whose edges can't be read.
QPainterPath decodeGlyph(std::span<const uint8_t> data)
{
    SwfBitReader reader(data);
    const unsigned fillBits = reader.ubits(4);
    const unsigned lineBits = reader.ubits(4);
    std::vector<ShapeEdge> edges;
    if (!readShapeEdges(reader, fillBits, lineBits, {}, edges))
        return {};
    for (ShapeEdge& edge : edges) {
        edge.fill0 = edge.fill0 ? 1 : 0;
        edge.fill1 = edge.fill1 ? 1 : 0;
        edge.line = 0;
        edge.group = 0;
    }
    const auto groups = buildShapePaths(edges, 1, Qt::OddEvenFill);
    return groups.front().fills.empty() ? QPainterPath() : groups.front().fills.front().path;
}

// The glyph shapes at `offsets` (relative to `base`, each running to the next offset or `end`).
std::vector<QPainterPath> decodeGlyphs(std::span<const uint8_t> body, size_t base,
                                       const std::vector<uint32_t>& offsets, size_t end)
{
    std::vector<QPainterPath> glyphs;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const size_t from = base + offsets[i];
        const size_t to = i + 1 < offsets.size() ? base + offsets[i + 1] : end;
        // A bad range still adds an empty path, because glyph indexes must keep matching the code
        // and advance tables.
        if (from > to || to > body.size()) {
            glyphs.emplace_back();
            continue;
        }
        glyphs.push_back(decodeGlyph(body.subspan(from, to - from)));
    }
    return glyphs;
}

// Reads one code per glyph already in the font, so the glyphs must be decoded first. The font is
// touched only once all reads have succeeded; a truncated tag leaves its name, style and codes as
// they were.
void applyFontInfo(FontCharacter& font, const SwfTag& info, int swfVersion)
{
    SwfBitReader reader(info.body);
    reader.u16();
    const int nameLength = reader.u8();
    const auto name = reader.bytes(static_cast<size_t>(nameLength));
    const uint8_t flags = reader.u8();
    if (info.code == TAG_DEFINE_FONT_INFO2)
        reader.u8();  // language
    // The newer tag has two-byte codes whatever its flags say; in the older one bit 0 decides.
    const bool wideCodes = info.code == TAG_DEFINE_FONT_INFO2 || (flags & 0x01);
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        codes.push_back(wideCodes ? reader.u16() : reader.u8());
    if (reader.overrun())
        return;
    font.name = swfVersion >= 6 ? QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                                    static_cast<qsizetype>(name.size()))
                                : QString::fromLatin1(reinterpret_cast<const char*>(name.data()),
                                                      static_cast<qsizetype>(name.size()));
    font.bold = flags & 0x02;
    font.italic = flags & 0x04;
    font.setCodes(codes);
}

std::unique_ptr<FontCharacter> decodeFont1(const SwfTag& tag)
{
    SwfBitReader reader(tag.body);
    auto font = std::make_unique<FontCharacter>(reader.u16());
    const size_t base = reader.position();
    const uint16_t first = reader.u16();
    // The table has no count of its own: its first offset is also its size in bytes, at two bytes
    // an entry. A first offset of 6 means 3 glyphs, so two more offsets are read after it.
    const size_t count = first / 2;
    std::vector<uint32_t> offsets{first};
    for (size_t i = 1; i < count; ++i)
        offsets.push_back(reader.u16());
    if (reader.overrun())
        return nullptr;
    font->glyphs = decodeGlyphs(tag.body, base, offsets, tag.body.size());
    return font;
}

QString decodeName(std::span<const uint8_t> bytes, int swfVersion)
{
    auto* data = reinterpret_cast<const char*>(bytes.data());
    auto size = static_cast<qsizetype>(bytes.size());
    // Trailing NULs are cut off so that they don't become part of the name.
    while (size > 0 && data[size - 1] == '\0')
        --size;
    return swfVersion >= 6 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

// Offsets count from the start of the offset table, so the base is taken right after the glyph
// count. Running out of data in the header or the offsets gives null; a font that runs short later
// is still returned, without advances.
std::unique_ptr<FontCharacter> decodeFont2or3(const SwfTag& tag, int swfVersion)
{
    SwfBitReader reader(tag.body);
    auto font = std::make_unique<FontCharacter>(reader.u16());
    const uint8_t flags = reader.u8();
    const bool hasLayout = flags & 0x80;
    const bool wideOffsets = flags & 0x08;
    const bool wideCodes = flags & 0x04 || tag.code == TAG_DEFINE_FONT3;
    font->italic = flags & 0x02;
    font->bold = flags & 0x01;
    // 20480 is 1024 * 20: these glyphs use units 20 times finer, and dividing by emSize brings
    // both kinds to the same text height.
    font->emSize = tag.code == TAG_DEFINE_FONT3 ? 20480.0 : 1024.0;
    reader.u8();  // language
    const int nameLength = reader.u8();
    font->name = decodeName(reader.bytes(static_cast<size_t>(nameLength)), swfVersion);
    const int count = reader.u16();
    const size_t base = reader.position();
    std::vector<uint32_t> offsets;
    for (int i = 0; i < count; ++i)
        offsets.push_back(wideOffsets ? reader.u32() : reader.u16());
    // This entry follows the glyph offsets in the same width. It also marks where the last glyph
    // ends.
    const uint32_t codeTableOffset = count > 0 ? (wideOffsets ? reader.u32() : reader.u16()) : 0;
    if (reader.overrun())
        return nullptr;
    if (count == 0)
        return font;  // a device font: only its name and style are used
    font->glyphs = decodeGlyphs(tag.body, base, offsets, base + codeTableOffset);
    // The glyphs were read through readers of their own, so this one still stands behind the
    // offsets and has to jump over the shapes.
    reader.seek(base + codeTableOffset);
    std::vector<uint16_t> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(wideCodes ? reader.u16() : reader.u8());
    font->setCodes(codes);
    if (hasLayout) {
        font->ascent = reader.u16();
        font->descent = reader.u16();
        font->leading = reader.s16();
        for (int i = 0; i < count; ++i)
            font->advances.push_back(reader.s16());
        // Glyph bounds and kerning follow; layout here uses advances only.
    }
    // Advances that may be incomplete are dropped as a whole; with the list empty, advanceOf
    // measures the outlines instead.
    if (reader.overrun())
        font->advances.clear();
    return font;
}

// Advance of a glyph in glyph units: the font's layout, else the outline's width.
double advanceOf(const FontCharacter& font, int glyph)
{
    if (glyph >= 0 && static_cast<size_t>(glyph) < font.advances.size())
        return font.advances[static_cast<size_t>(glyph)];
    if (glyph >= 0 && static_cast<size_t>(glyph) < font.glyphs.size()) {
        // The right edge plus 5% of the em stands in for the advance: an outline reaching 600 in
        // an em of 1024 gives 651.2.
        const QRectF box = font.glyphs[static_cast<size_t>(glyph)].boundingRect();
        return box.right() + font.emSize * 0.05;
    }
    // Characters without a glyph take half an em, so the text after them still moves on.
    return font.emSize * 0.5;
}

QString plainTextOf(const QString& text, bool html)
{
    QString plain = html ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // The pair has to go first: if lone carriage returns were replaced before it, one line break
    // would become two.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return plain;
}

// Breaks `text` into lines that fit `width` twips at `scale` (twips per glyph unit).
QStringList wrapLines(const QString& text, const FontCharacter& font, double scale, double width, bool wordWrap)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (!wordWrap) {
            lines << paragraph;
            continue;
        }
        QString line;
        double lineWidth = 0.0;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            double wordWidth = 0.0;
            for (QChar c : word)
                wordWidth += advanceOf(font, font.glyphForCode(c.unicode())) * scale;
            const double spaceWidth = advanceOf(font, font.glyphForCode(' ')) * scale;
            // The space counts only together with the word after it. With 900 used, a space of 50
            // and a word of 100, a width of 1000 is exceeded by 50 and the word opens the next
            // line. A word wider than the field is not split and runs over the edge.
            if (!line.isEmpty() && lineWidth + spaceWidth + wordWidth > width) {
                lines << line;
                line = word;
                lineWidth = wordWidth;
            } else {
                if (!line.isEmpty()) {
                    line += QLatin1Char(' ');
                    lineWidth += spaceWidth;
                }
                line += word;
                lineWidth += wordWidth;
            }
        }
        lines << line;
    }
    return lines;
}

// Lays the field's text out in twips, baseline by baseline from the top of the area inside the
// gutter and margins. The field's bounds, height, margins, alignment and text must be set before
// the call.
QPainterPath layOutEmbedded(const EditTextCharacter& field, const FontCharacter& font)
{
    // A height of 240 with an em of 1024 gives 0.234375, so an advance of 512 moves the pen 120
    // twips.
    const double scale = field.height / font.emSize;
    const double gutter = EditTextCharacter::kGutter;
    const QRectF area = field.bounds.adjusted(gutter + field.leftMargin, gutter, -(gutter + field.rightMargin), -gutter);
    // Without layout data in the font, the height is split 80 to 20 between ascent and descent.
    const double ascent = font.ascent > 0 ? font.ascent * scale : field.height * 0.8;
    const double descent = font.descent > 0 ? font.descent * scale : field.height * 0.2;
    // Masking comes before wrapping, so lines are measured with the width of the asterisks and not
    // of the hidden text.
    const QString shown = field.password ? QString(field.text.size(), QLatin1Char('*')) : field.text;
    const QStringList lines = wrapLines(shown, font, scale, area.width() - field.indent, field.wordWrap);

    QPainterPath out;
    double baseline = area.top() + ascent;
    for (const QString& line : lines) {
        double width = 0.0;
        for (QChar c : line)
            width += advanceOf(font, font.glyphForCode(c.unicode())) * scale;
        double x = area.left() + field.indent;
        // Right-aligned (1) and centred (2) lines are placed from the area's edges and ignore the
        // indented start; other values keep it.
        if (field.align == 1)
            x = area.right() - width;
        else if (field.align == 2)
            x = area.left() + (area.width() - width) / 2.0;
        for (QChar c : line) {
            const int glyph = font.glyphForCode(c.unicode());
            if (glyph >= 0) {
                QTransform place;
                place.translate(x, baseline);
                place.scale(scale, scale);
                out.addPath(place.map(font.glyphs[static_cast<size_t>(glyph)]));
            }
            // The pen moves even when nothing was drawn; advanceOf accepts the negative index.
            x += advanceOf(font, glyph) * scale;
        }
        baseline += ascent + descent + field.leading;
        if (!field.multiline)
            break;
    }
    return out;
}

}  // namespace

std::unique_ptr<FontCharacter> decodeFont(const SwfTag& tag, const std::vector<const SwfTag*>& fontInfos,
                                          int swfVersion)
{
    auto font = tag.code == TAG_DEFINE_FONT ? decodeFont1(tag) : decodeFont2or3(tag, swfVersion);
    // Info tags are applied last and in order, so a complete one replaces the name, style and
    // codes from the font's own tag, and a later one wins over an earlier one.
    if (font)
        for (const SwfTag* info : fontInfos)
            applyFontInfo(*font, *info, swfVersion);
    return font;
}

std::unique_ptr<TextCharacter> decodeText(const SwfTag& tag, const FontLookup& fonts)
{
    const bool withAlpha = tag.code == TAG_DEFINE_TEXT2;
    SwfBitReader reader(tag.body);
    auto text = std::make_unique<TextCharacter>(reader.u16());
    text->bounds = readRect(reader);
    text->matrix = readMatrix(reader);
    const unsigned glyphBits = reader.u8();
    const unsigned advanceBits = reader.u8();

    // Font, colour, position and height carry over from record to record until a flag changes
    // them, so they live outside the loop.
    const FontCharacter* font = nullptr;
    QColor color = Qt::black;
    double x = 0.0, y = 0.0, height = 0.0;
    while (!reader.overrun()) {
        const uint8_t flags = reader.u8();
        if (flags == 0)
            break;
        if (flags & 0x08)
            font = fonts ? fonts(reader.u16()) : nullptr;
        if (flags & 0x04)
            color = withAlpha ? readRgba(reader) : readRgb(reader);
        if (flags & 0x01)
            x = reader.s16();
        if (flags & 0x02)
            y = reader.s16();
        // The height shares the font's flag but is stored behind the colour and offsets, so it
        // can't be read along with the font id.
        if (flags & 0x08)
            height = reader.u16();
        const int count = reader.u8();
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            const size_t glyph = reader.ubits(glyphBits);
            const double advance = reader.sbits(advanceBits);
            // A missing font or an index past its glyphs draws nothing but still advances, which
            // keeps the rest of the run in place.
            if (font && glyph < font->glyphs.size()) {
                QTransform place;
                place.translate(x, y);
                place.scale(height / font->emSize, height / font->emSize);
                path.addPath(place.map(font->glyphs[glyph]));
            }
            // Advances are already in the text's units and are not scaled. The sum is where the
            // next record starts unless it sets x itself.
            x += advance;
        }
        // Glyph entries are bit-packed, but the next record starts on a byte. With 5 index bits
        // and 9 advance bits, 3 glyphs take 42 bits and 6 more are skipped.
        reader.align();
        if (reader.overrun())
            return nullptr;
        if (!path.isEmpty()) {
            path.setFillRule(Qt::WindingFill);
            text->runs.push_back({color, path});
        }
    }
    return text;
}

// Optional fields are stored only when their flag is set, so each one present has to be read, even
// if unused, to keep the later ones aligned. Data that runs out gives null.
std::unique_ptr<EditTextCharacter> decodeEditText(const SwfTag& tag, const FontLookup& fonts, int swfVersion)
{
    SwfBitReader reader(tag.body);
    auto field = std::make_unique<EditTextCharacter>(reader.u16());
    field->bounds = readRect(reader);
    const uint8_t flags = reader.u8();
    const uint8_t flags2 = reader.u8();
    const bool hasText = flags & 0x80;
    field->wordWrap = flags & 0x40;
    field->multiline = flags & 0x20;
    field->password = flags & 0x10;
    const bool hasColor = flags & 0x04;
    field->readOnly = flags & 0x08;
    const bool hasMaxLength = flags & 0x02;
    const bool hasFont = flags & 0x01;
    const bool hasFontClass = flags2 & 0x80;
    field->autoSize = flags2 & 0x40;
    const bool hasLayout = flags2 & 0x20;
    field->noSelect = flags2 & 0x10;
    field->border = flags2 & 0x08;
    const bool html = flags2 & 0x02;
    field->html = html;
    const bool useOutlines = flags2 & 0x01;

    const FontCharacter* font = nullptr;
    if (hasFont) {
        const uint16_t fontId = reader.u16();
        font = fonts ? fonts(fontId) : nullptr;
    }
    // Read only to get past it; the class name is not used for finding a font.
    if (hasFontClass)
        readString(reader, swfVersion);
    if (hasFont || hasFontClass)
        field->height = reader.u16();
    if (hasColor)
        field->color = readRgba(reader);
    if (hasMaxLength)
        field->maxLength = reader.u16();
    if (hasLayout) {
        field->align = reader.u8();
        field->leftMargin = reader.u16();
        field->rightMargin = reader.u16();
        field->indent = reader.u16();
        field->leading = reader.s16();
    }
    field->variableName = readString(reader, swfVersion);
    if (hasText) {
        field->initialText = readString(reader, swfVersion);
        // initialText keeps any markup as stored, while text is the plain form that gets laid out.
        field->text = plainTextOf(field->initialText, html);
    }
    if (reader.overrun())
        return nullptr;

    if (font) {
        field->deviceFontName = font->name;
        field->deviceBold = font->bold;
        field->deviceItalic = font->italic;
    }
    // Layout comes last because it depends on the bounds, height, margins and text filled in
    // above.
    if (useOutlines && font && !font->glyphs.empty()) {
        field->usesOutlines = true;
        field->outlines = layOutEmbedded(*field, *font);
    }
    return field;
}

}  // namespace flash
