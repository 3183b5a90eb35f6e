/*
 * Keeps a text field's characters with one format each, edits them, and turns them into a Qt
 * document for measuring and drawing. Edits end in changed(), which counts the revision, drops the
 * cached document, and brings caret, selection, box size and scroll line back into range.
 * document() rebuilds the layout when it is next asked for, and the size and scroll methods read
 * their numbers from it. Typed input passes through allowed() and the length limit before
 * replaceText(), while script-side calls go to the text directly. Formats hold pixels and the
 * layout works in twips, so values are scaled by 20 on the way in and out.
 */
#include "platform/flash/player/TextField.h"

#include "platform/flash/player/DeviceFonts.h"
#include "platform/flash/swf/Characters.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace flash {

namespace {

constexpr double kTwips = 20.0;

Qt::Alignment alignmentOf(const TextFormat& f)
{
    const QString align = f.align.value_or(QStringLiteral("left"));
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (align == QLatin1String("justify"))
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

QTextBlockFormat blockFormatOf(const TextFormat& f)
{
    QTextBlockFormat block;
    block.setAlignment(alignmentOf(f));
    // Both indents add up: a leftMargin of 10 and a blockIndent of 5 give 300 twips.
    block.setLeftMargin((f.leftMargin.value_or(0) + f.blockIndent.value_or(0)) * kTwips);
    block.setRightMargin(f.rightMargin.value_or(0) * kTwips);
    block.setTextIndent(f.indent.value_or(0) * kTwips);
    // LineDistanceHeight adds the leading between lines; at 0 the block keeps Qt's normal line
    // height.
    if (f.leading.value_or(0) != 0)
        block.setLineHeight(f.leading.value_or(0) * kTwips, QTextBlockFormat::LineDistanceHeight);
    return block;
}

QTextCharFormat charFormatOf(const TextFormat& f)
{
    QTextCharFormat chars;
    chars.setFont(deviceFont(f.font.value_or(QString()), f.size.value_or(12) * kTwips, f.bold.value_or(false),
                             f.italic.value_or(false)));
    chars.setFontUnderline(f.underline.value_or(false));
    chars.setForeground(QColor::fromRgb(f.color.value_or(0) | 0xFF000000u));
    // An unset and an empty url both mean no link, so `*f.url` is read only when it holds a value.
    if (!f.url.value_or(QString()).isEmpty()) {
        chars.setAnchor(true);
        chars.setAnchorHref(*f.url);
    }
    return chars;
}

// Vertical extent of one laid-out line, in document twips.
struct LineBox {
    double top;
    double bottom;
};

// One box per line after wrapping, not per paragraph, from top to bottom. A line's y counts from
// its block, so the block's position is added to make the boxes comparable across paragraphs.
std::vector<LineBox> linesOf(const QTextDocument& document)
{
    std::vector<LineBox> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const double y = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back({y + line.y(), y + line.y() + line.height()});
        }
    }
    return lines;
}

// Starts from the defaults, so whatever the character does not state still has a value. Its
// measures are twips: a height of 240 becomes size 12.
TextFormat formatOfCharacter(const EditTextCharacter& c)
{
    TextFormat f = TextFormat::defaults();
    if (!c.deviceFontName.isEmpty())
        f.font = c.deviceFontName;
    f.size = c.height / kTwips;
    f.color = c.color.rgb() & 0xFFFFFF;
    f.bold = c.deviceBold;
    f.italic = c.deviceItalic;
    static const char* const kAligns[] = {"left", "right", "center", "justify"};
    // The clamp keeps the index inside the table: an align of 7 reads as "justify".
    f.align = QString::fromLatin1(kAligns[std::clamp(c.align, 0, 3)]);
    f.leftMargin = c.leftMargin / kTwips;
    f.rightMargin = c.rightMargin / kTwips;
    f.indent = c.indent / kTwips;
    f.leading = c.leading / kTwips;
    return f;
}

}  // namespace

TextField::TextField() = default;

// The settings come before the text because setHtmlText and setText read `html` and newTextFormat,
// and the fitting they trigger reads bounds, wordWrap and autoSize. With outlines the field keeps
// a pointer to `c`, which must then outlive it.
TextField::TextField(const EditTextCharacter& c)
{
    bounds = c.bounds;
    html = c.html;
    multiline = c.multiline;
    wordWrap = c.wordWrap;
    password = c.password;
    editable = !c.readOnly;
    selectable = !c.noSelect;
    border = c.border;
    background = c.border;
    maxChars = c.maxLength;
    variable = c.variableName;
    autoSize = c.autoSize ? QStringLiteral("left") : QStringLiteral("none");
    embedFonts = c.usesOutlines;
    newTextFormat = formatOfCharacter(c);
    if (html)
        setHtmlText(c.initialText);
    else
        setText(c.initialText);
    decodedOutlines = c.usesOutlines ? &c : nullptr;
    // Filling in the initial text counted as a change; the count restarts so that 0 means
    // untouched.
    m_revision = 0;
}

void TextField::setText(const QString& text)
{
    QString normalized = text.left(kMaxLength);
    // Line breaks are stored as a single '\r'. The pair is replaced first; otherwise "\r\n" would
    // end up as two breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    normalized.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    m_styled = {};
    m_styled.append(normalized, newTextFormat);
    changed();
}

QString TextField::htmlText() const
{
    return html ? htmlTextOf(m_styled) : m_styled.text;
}

// In a field that is not html the markup is shown literally, as plain text. Otherwise the length
// limit applies to the markup, before it is parsed.
void TextField::setHtmlText(const QString& markup)
{
    if (!html) {
        setText(markup);
        return;
    }
    m_styled = parseHtmlText(markup.left(kMaxLength), newTextFormat, condenseWhite);
    changed();
}

TextFormat TextField::formatOf(int begin, int end) const
{
    const int size = length();
    begin = std::clamp(begin, 0, size);
    end = std::clamp(end, begin, size);
    if (begin == end) {
        if (size == 0)
            return newTextFormat;
        // A caret at 3 gives the format of character 2; a caret at 0 has nothing before it and
        // takes character 0.
        return m_styled.formats[static_cast<size_t>(std::max(0, begin - 1))];
    }
    // Attributes on which the characters differ end up unset in the result.
    TextFormat common = m_styled.formats[static_cast<size_t>(begin)];
    for (int i = begin + 1; i < end; ++i)
        common.intersect(m_styled.formats[static_cast<size_t>(i)]);
    return common;
}

void TextField::setFormat(int begin, int end, const TextFormat& format)
{
    const int size = length();
    begin = std::clamp(begin, 0, size);
    end = std::clamp(end, begin, size);
    for (int i = begin; i < end; ++i)
        m_styled.formats[static_cast<size_t>(i)].apply(format);
    // Paragraph settings cover whole paragraphs.
    TextFormat paragraph;
    paragraph.takeParagraph(format);
    // Without any paragraph attribute in `format` the walk is skipped. In "ab\rcd\ref" the range
    // [3, 4) grows to [3, 6): back to just after the first '\r', and forward until the second one
    // is included.
    if (paragraph != TextFormat() && begin < end) {
        int from = begin, to = end;
        while (from > 0 && m_styled.text[from - 1] != QLatin1Char('\r'))
            --from;
        while (to < size && m_styled.text[to - 1] != QLatin1Char('\r'))
            ++to;
        for (int i = from; i < to; ++i)
            m_styled.formats[static_cast<size_t>(i)].takeParagraph(paragraph);
    }
    changed();
}

void TextField::replaceText(int begin, int end, const QString& text)
{
    const int size = length();
    begin = std::clamp(begin, 0, size);
    end = std::clamp(end, begin, size);
    // The room is what the limit leaves beside the text that stays: replacing [2, 5) of 10
    // characters keeps 7, so at most kMaxLength - 7 go in.
    QString inserted = text.left(kMaxLength - (size - (end - begin)));
    inserted.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    m_styled.text.replace(begin, end - begin, inserted);
    // Text and formats must stay equally long, one format per character, so the same range is
    // erased and refilled here. Inserted characters take newTextFormat, not the format of their
    // neighbours.
    auto at = m_styled.formats.begin() + begin;
    at = m_styled.formats.erase(at, m_styled.formats.begin() + end);
    m_styled.formats.insert(at, static_cast<size_t>(inserted.size()), newTextFormat);
    caret = selectionBegin = selectionEnd = begin + static_cast<int>(inserted.size());
    changed();
}

void TextField::setTextColor(QRgb color)
{
    for (TextFormat& f : m_styled.formats)
        f.color = color & 0xFFFFFF;
    // Text inserted later takes this format, so it gets the new colour too.
    newTextFormat.color = color & 0xFFFFFF;
    changed();
}

// Must follow each change of m_styled. The old document goes first, since fitAutoSize and
// maxScroll lay the text out again and would otherwise measure the old text. selectionBegin is
// clamped before selectionEnd, which uses it as its lower bound.
void TextField::changed()
{
    ++m_revision;
    m_document.reset();
    caret = std::clamp(caret, 0, length());
    selectionBegin = std::clamp(selectionBegin, 0, length());
    selectionEnd = std::clamp(selectionEnd, selectionBegin, length());
    fitAutoSize();
    m_scroll = std::clamp(m_scroll, 1, maxScroll());
}

// The same refresh without counting a revision, because the text itself has not changed.
void TextField::relayout()
{
    m_document.reset();
    fitAutoSize();
    m_scroll = std::clamp(m_scroll, 1, maxScroll());
}

void TextField::fitAutoSize()
{
    if (autoSize == QLatin1String("none"))
        return;
    const QSizeF size = textSize();
    const double height = size.height() + 2 * kGutter;
    // Without wrapping the box takes the text's width, and autoSize says which edge stays put. For
    // a box from 0 to 2000 and text 920 wide, the new width is 1000 and the left edge becomes 0
    // for "left", 1000 for "right" and 500 for "center". With wrapping the width is kept and only
    // the height follows.
    if (!wordWrap) {
        const double width = size.width() + 2 * kGutter;
        double left = bounds.left();
        if (autoSize == QLatin1String("right"))
            left = bounds.right() - width;
        else if (autoSize == QLatin1String("center"))
            left = bounds.center().x() - width / 2;
        bounds = QRectF(left, bounds.top(), width, height);
    } else {
        bounds.setHeight(height);
    }
    // The measuring above laid the text out at the old width; aligned lines need the new one.
    m_document.reset();
}

// Builds the document on first use and keeps it until an edit or relayout() drops it. A direct
// write to a public setting such as wordWrap does not show here until then.
const QTextDocument& TextField::document() const
{
    if (m_document)
        return *m_document;
    m_document = std::make_unique<QTextDocument>();
    QTextDocument& document = *m_document;
    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(std::max(0.0, bounds.width() - 2 * kGutter));
    QTextCursor cursor(&document);
    const QString& text = m_styled.text;
    bool firstBlock = true;
    // The `<=` gives the text after the last '\r' its own block even when it is empty: "a\r" makes
    // two blocks, and an empty text makes one.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\r'), start);
        if (end < 0)
            end = text.size();
        // A paragraph is laid out by the format of its first character, which for an empty line is
        // its '\r'. At the very end of the text there is no character left, so newTextFormat
        // stands in.
        const TextFormat& paragraph = start < text.size() ? m_styled.formats[static_cast<size_t>(start)] : newTextFormat;
        // A new QTextDocument already has one block; inserting here as well would leave a blank
        // line on top.
        if (firstBlock)
            cursor.setBlockFormat(blockFormatOf(paragraph));
        else
            cursor.insertBlock(blockFormatOf(paragraph));
        cursor.setBlockCharFormat(charFormatOf(paragraph));  // an empty line keeps its height
        firstBlock = false;
        // The bullet exists only in the document, so positions there run two characters ahead of
        // m_styled for each bulleted paragraph passed.
        if (paragraph.bullet.value_or(false))
            cursor.insertText(QStringLiteral("\u2022 "), charFormatOf(paragraph));
        for (qsizetype i = start; i < end;) {
            qsizetype runEnd = i + 1;
            const TextFormat& f = m_styled.formats[static_cast<size_t>(i)];
            while (runEnd < end && m_styled.formats[static_cast<size_t>(runEnd)].sameCharacters(f))
                ++runEnd;
            // One star per character keeps the length of the run.
            const QString run = password ? QString(runEnd - i, QLatin1Char('*')) : text.mid(i, runEnd - i);
            cursor.insertText(run, charFormatOf(f));
            i = runEnd;
        }
        start = end + 1;
    }
    document.documentLayout();  // lays it out now
    return document;
}

QSizeF TextField::textSize() const
{
    const QTextDocument& doc = document();
    double width = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            width = std::max(width, block.layout()->lineAt(i).naturalTextWidth());
    // An empty text can still have a bullet in its document; that must not count as width. The
    // height of the empty line stays.
    if (m_styled.text.isEmpty())
        width = 0;
    return {width, doc.size().height()};
}

int TextField::scroll() const
{
    return m_scroll;
}

void TextField::setScroll(int line)
{
    m_scroll = std::clamp(line, 1, maxScroll());
}

int TextField::maxScroll() const
{
    const std::vector<LineBox> lines = linesOf(document());
    if (lines.empty())
        return 1;
    const double view = bounds.height() - 2 * kGutter;
    const double bottom = lines.back().bottom;
    for (size_t first = 0; first < lines.size(); ++first)
        if (bottom - lines[first].top <= view + 0.5)
            return static_cast<int>(first) + 1;
    return static_cast<int>(lines.size());
}

int TextField::bottomScroll() const
{
    const std::vector<LineBox> lines = linesOf(document());
    if (lines.empty())
        return 1;
    const size_t first = static_cast<size_t>(std::clamp(m_scroll, 1, static_cast<int>(lines.size())) - 1);
    const double limit = lines[first].top + bounds.height() - 2 * kGutter + 0.5;
    size_t last = first;
    // Only lines that fit completely count, except the first, which counts even when it is taller
    // than the view.
    while (last + 1 < lines.size() && lines[last + 1].bottom <= limit)
        ++last;
    return static_cast<int>(last) + 1;
}

double TextField::scrollTop() const
{
    const std::vector<LineBox> lines = linesOf(document());
    const auto first = static_cast<size_t>(m_scroll - 1);
    return first < lines.size() ? lines[first].top : 0.0;
}

int TextField::maxHScroll() const
{
    // Text 1500.2 wide in a box of 1080 has 1000 of room, so it can scroll by 501.
    return static_cast<int>(std::max(0.0, std::ceil(textSize().width() - (bounds.width() - 2 * kGutter))));
}

// Reads the pattern left to right, and the last entry that matches `c` decides. '^' switches
// between allowing and forbidding: "A-Z^Q" allows B but not Q. A leading '^' starts with
// everything allowed, so "^a-z" forbids only those letters.
bool TextField::restrictAllows(QChar c) const
{
    if (!restrict)
        return true;
    const QString& r = *restrict;
    bool include = true;
    bool allowed = r.startsWith(QLatin1Char('^'));
    for (qsizetype i = 0; i < r.size(); ++i) {
        QChar from = r[i];
        if (from == QLatin1Char('^')) {
            include = !include;
            continue;
        }
        // A backslash makes the next character literal, so '^', '-' and '\\' can be listed too.
        if (from == QLatin1Char('\\') && i + 1 < r.size())
            from = r[++i];
        QChar to = from;
        if (i + 2 < r.size() && r[i + 1] == QLatin1Char('-')) {
            to = r[i + 2];
            if (to == QLatin1Char('\\') && i + 3 < r.size())
                to = r[++i + 2];
            i += 2;
        }
        if (c >= from && c <= to)
            allowed = include;
    }
    return allowed;
}

// Line breaks depend on multiline alone and are not checked against restrict. Other unprintable
// characters are dropped.
QString TextField::allowed(const QString& typed) const
{
    QString out;
    for (QChar c : typed) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (multiline)
                out += QLatin1Char('\r');
            continue;
        }
        if (c.isPrint() && restrictAllows(c))
            out += c;
    }
    return out;
}

bool TextField::typeText(const QString& typed)
{
    QString text = allowed(typed);
    const int begin = std::min(selectionBegin, selectionEnd);
    const int end = std::max(selectionBegin, selectionEnd);
    // Selected characters are about to go, so they count as room: with maxChars 10, a full field
    // and 3 selected, 3 may be typed.
    if (maxChars > 0)
        text = text.left(std::max(0, maxChars - (length() - (end - begin))));
    // With a selection the edit goes ahead even when no text is left, and removes the selection.
    if (text.isEmpty() && begin == end)
        return false;
    replaceText(begin, end, text);
    return true;
}

// Unlike typeText, this applies neither restrict nor maxChars nor multiline.
void TextField::replaceSelection(const QString& text)
{
    replaceText(std::min(selectionBegin, selectionEnd), std::max(selectionBegin, selectionEnd), text);
}

// Backspace, Delete and the caret keys return true even when there is nothing to delete or nowhere
// to move. Deleting calls replaceText directly, so the typing limits play no part.
bool TextField::pressKey(int key)
{
    const int begin = std::min(selectionBegin, selectionEnd);
    const int end = std::max(selectionBegin, selectionEnd);
    auto moveTo = [this](int at) {
        caret = selectionBegin = selectionEnd = std::clamp(at, 0, length());
        return true;
    };
    switch (key) {
    case Qt::Key_Backspace:
        if (begin != end)
            replaceText(begin, end, {});
        else if (begin > 0)
            replaceText(begin - 1, begin, {});
        return true;
    case Qt::Key_Delete:
        if (begin != end)
            replaceText(begin, end, {});
        else if (end < length())
            replaceText(end, end + 1, {});
        return true;
    case Qt::Key_Left:
        // With a selection the arrows collapse it to its near edge instead of stepping: for [2, 5)
        // Left goes to 2 and Right to 5.
        return moveTo(begin != end ? begin : caret - 1);
    case Qt::Key_Right:
        return moveTo(begin != end ? end : caret + 1);
    case Qt::Key_Home:
        return moveTo(0);
    case Qt::Key_End:
        return moveTo(length());
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a single-line field Enter stays unhandled. In a multiline one it is typed like text,
        // so it returns false when maxChars leaves no room and nothing is selected.
        return multiline && typeText(QStringLiteral("\r"));
    default:
        return false;
    }
}

}  // namespace flash
