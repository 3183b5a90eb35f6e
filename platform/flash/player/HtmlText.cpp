/*
 * Converts between markup and text that carries one format per character. Parsing is a single
 * scan: a current format is changed by opening tags and restored from a stack by closing ones, and
 * each character is stored with the format current at that moment. Paragraph settings are evened
 * out only once the scan is over. Writing goes the other way: the text is cut at '\r', each
 * paragraph is split into FONT runs, and those into runs of equal style. Both directions index
 * `formats` by text position, so the two must stay equally long.
 */
#include "platform/flash/player/HtmlText.h"

#include <QHash>
#include <QRegularExpression>

namespace flash {

namespace {

using Attributes = QHash<QString, QString>;

// Keys are lower-cased so that applyTag can look them up whatever their case; when a name is
// repeated, the last value wins.
Attributes attributesOf(const QString& tag)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    Attributes out;
    for (auto it = pattern.globalMatch(tag); it.hasNext();) {
        const auto m = it.next();
        // Groups 2, 3 and 4 hold a double-quoted, a single-quoted and a bare value. A group that
        // took no part starts at -1, so the position tells which form matched even when the quoted
        // value is empty.
        const QString value = m.capturedStart(2) >= 0 ? m.captured(2) : m.capturedStart(3) >= 0 ? m.captured(3) : m.captured(4);
        out.insert(m.captured(1).toLower(), value);
    }
    return out;
}

// "#FF8000", "0xFF8000" and "FF8000" all give 0xFF8000. Empty or non-hexadecimal text gives
// nullopt, which leaves the caller's colour as it was.
std::optional<QRgb> colorOf(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex = hex.mid(1);
    else if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = hex.mid(2);
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    // The mask keeps the low 24 bits, so "80FF8000" also ends as 0xFF8000.
    return ok ? std::optional<QRgb>(value & 0xFFFFFF) : std::nullopt;
}

// The whole text must be a number: "12px" and the empty string of an absent attribute both give
// nullopt, so callers need not test for presence first.
std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Takes the name without '&' and ';'. An empty result means "not an entity", and run() then keeps
// the ampersand as plain text.
QString decodeEntity(const QString& name)
{
    static const QHash<QString, QString> kNamed{{QStringLiteral("lt"), QStringLiteral("<")},
                                                {QStringLiteral("gt"), QStringLiteral(">")},
                                                {QStringLiteral("amp"), QStringLiteral("&")},
                                                {QStringLiteral("quot"), QStringLiteral("\"")},
                                                {QStringLiteral("apos"), QStringLiteral("'")},
                                                {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#x41" and "#65" both give "A".
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
        // Zero and values past the last Unicode code point are refused. A code above 0xFFFF
        // becomes two QChars, which is why run() appends the result in a loop.
        if (ok && code > 0 && code <= 0x10FFFF)
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        return {};
    }
    return kNamed.value(name.toLower());
}

// Good for one document only, since run() moves the result out.
class Parser {
public:
    Parser(const TextFormat& base, bool condenseWhite) : m_current(base), m_condenseWhite(condenseWhite) {}

    StyledText run(const QString& html)
    {
        qsizetype i = 0;
        while (i < html.size()) {
            const QChar c = html[i];
            if (c == QLatin1Char('<')) {
                const qsizetype end = html.indexOf(QLatin1Char('>'), i);
                if (end < 0)
                    break;  // an unfinished tag: dropped with what follows it
                tag(html.mid(i + 1, end - i - 1).trimmed());
                i = end + 1;
            } else if (c == QLatin1Char('&')) {
                const qsizetype end = html.indexOf(QLatin1Char(';'), i);
                // The semicolon must come within ten characters, so a stray '&' does not pair with
                // one far down the text. In "A & B; C" the name is " B", which is unknown, and the
                // '&' stays.
                const QString decoded = end > i && end - i <= 10 ? decodeEntity(html.mid(i + 1, end - i - 1)) : QString();
                if (decoded.isEmpty()) {
                    character(c);
                    ++i;
                } else {
                    for (QChar d : decoded)
                        character(d);
                    i = end + 1;
                }
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // CR LF counts as one break.
                if (c == QLatin1Char('\r') && i + 1 < html.size() && html[i + 1] == QLatin1Char('\n'))
                    ++i;
                // Going through character() lets the break vanish beside other white space, as any
                // space would.
                if (m_condenseWhite)
                    character(QLatin1Char(' '));
                else
                    lineBreak();
                ++i;
            } else {
                character(c);
                ++i;
            }
        }
        // A break still pending here is dropped, so "<p>a</p><p>b</p>" gives "a\rb" with no break
        // at its end.
        evenParagraphs();
        return std::move(m_out);
    }

private:
    void character(QChar c)
    {
        if (m_condenseWhite && c.isSpace()) {
            // White space is dropped at the start of the text, after other white space ('\r'
            // included) and between a closed paragraph and the next text. Thus "<p>a</p> <p>b</p>"
            // gives "a\rb" when condensing.
            if (m_out.text.isEmpty() || m_out.text.back().isSpace() || m_pendingBreak)
                return;
            c = QLatin1Char(' ');
        }
        flushBreak();
        m_out.append(QString(c), m_current);
    }

    void lineBreak()
    {
        // The pending break comes out before the new one, so "<p>a</p><br>b" gives "a\r\rb".
        flushBreak();
        m_out.append(QStringLiteral("\r"), m_current);
    }

    // A closed paragraph ends in a break only when more text follows it.
    void flushBreak()
    {
        if (!m_pendingBreak)
            return;
        m_pendingBreak = false;
        // The break belongs to the paragraph it ends, whose format has already been replaced in
        // m_current, hence the saved copy.
        m_out.append(QStringLiteral("\r"), m_breakFormat);
    }

    void tag(const QString& body)
    {
        if (body.startsWith(QLatin1Char('/'))) {
            close(body.mid(1).trimmed().toLower());
            return;
        }
        // The name ends at white space or a slash, so "br/" is read as "br".
        const QString name = body.section(QRegularExpression(QStringLiteral("[\\s/]")), 0, 0).toLower();
        const Attributes attributes = attributesOf(body.mid(name.size()));
        // Breaks never go on the stack; a closing tag for one finds no match and does nothing.
        if (name == QLatin1String("br") || name == QLatin1String("sbr")) {
            lineBreak();
            return;
        }
        if (name == QLatin1String("p") || name == QLatin1String("li")) {
            // A paragraph starts on a line of its own.
            if (!m_pendingBreak && !m_out.text.isEmpty() && m_out.text.back() != QLatin1Char('\r'))
                lineBreak();
        }
        const bool selfClosing = body.endsWith(QLatin1Char('/'));
        // The format is saved before the tag changes it. Unknown tags are pushed too, so that
        // their closing tags find their own entry.
        m_stack.push_back({name, m_current});
        applyTag(name, attributes);
        if (selfClosing)
            close(name);
    }

    // Changes m_current only; undoing the change is left to close().
    void applyTag(const QString& name, const Attributes& a)
    {
        TextFormat& f = m_current;
        if (name == QLatin1String("b")) {
            f.bold = true;
        } else if (name == QLatin1String("i")) {
            f.italic = true;
        } else if (name == QLatin1String("u")) {
            f.underline = true;
        } else if (name == QLatin1String("p")) {
            if (a.contains(QStringLiteral("align")))
                f.align = a.value(QStringLiteral("align")).toLower();
        } else if (name == QLatin1String("li")) {
            f.bullet = true;
        } else if (name == QLatin1String("a")) {
            // Without an href the url becomes empty, and styledRun writes no link for it.
            f.url = a.value(QStringLiteral("href"));
            f.target = a.value(QStringLiteral("target"));
        } else if (name == QLatin1String("font")) {
            if (a.contains(QStringLiteral("face")))
                f.font = a.value(QStringLiteral("face"));
            if (a.contains(QStringLiteral("color")))
                if (auto color = colorOf(a.value(QStringLiteral("color"))))
                    f.color = color;
            const QString size = a.value(QStringLiteral("size")).trimmed();
            if (auto n = numberOf(size)) {
                // A signed size is added to the current one: inside size 12, "+2" gives 14 and
                // "-2" gives 10, while "20" replaces it.
                const bool relative = size.startsWith(QLatin1Char('+')) || size.startsWith(QLatin1Char('-'));
                f.size = relative ? f.size.value_or(12) + *n : *n;
            }
        } else if (name == QLatin1String("textformat")) {
            // Pairs each attribute with the member it sets, so one loop serves them all; an absent
            // or unreadable value keeps the inherited one.
            const std::pair<const char*, std::optional<double> TextFormat::*> numbers[] = {
                {"leftmargin", &TextFormat::leftMargin}, {"rightmargin", &TextFormat::rightMargin},
                {"indent", &TextFormat::indent}, {"leading", &TextFormat::leading},
                {"blockindent", &TextFormat::blockIndent}};
            for (const auto& [attribute, member] : numbers)
                if (auto n = numberOf(a.value(QString::fromLatin1(attribute))))
                    f.*member = n;
            if (a.contains(QStringLiteral("tabstops"))) {
                std::vector<double> stops;
                for (const QString& stop : a.value(QStringLiteral("tabstops")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    if (auto n = numberOf(stop))
                        stops.push_back(*n);
                // Entries that are not numbers are skipped: "50,x,100" gives 50 and 100. An empty
                // attribute clears the inherited stops.
                f.tabStops = stops;
            }
        }
    }

    // Closes the innermost open tag of that name together with all opened inside it. In
    // "<b><i>x</b>y" the y is plain again, and a later "</i>" finds nothing and is ignored.
    void close(const QString& name)
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->first != name)
                continue;
            const TextFormat closing = m_current;
            m_current = it->second;
            // `it.base()` points one past the element `it` refers to; stepping on once makes the
            // erase include the matched tag itself.
            m_stack.erase(std::next(it).base(), m_stack.end());
            if (name == QLatin1String("p") || name == QLatin1String("li")) {
                // A break still pending from the paragraph before must come out now, or an empty
                // paragraph would be lost: "<p>a</p><p></p><p>b</p>" gives "a\r\rb".
                flushBreak();
                m_pendingBreak = true;
                m_breakFormat = closing;
            }
            return;
        }
    }

    // Each paragraph takes the paragraph format of its first character.
    void evenParagraphs()
    {
        qsizetype start = 0;
        // Running to i == size treats the end of the text as the end of the last paragraph.
        for (qsizetype i = 0; i <= m_out.text.size(); ++i) {
            if (i < m_out.text.size() && m_out.text[i] != QLatin1Char('\r'))
                continue;
            if (start < m_out.text.size()) {
                const TextFormat first = m_out.formats[static_cast<size_t>(start)];
                // Includes position i, so the closing '\r' takes the paragraph format as well.
                for (qsizetype j = start; j <= i && j < m_out.text.size(); ++j)
                    m_out.formats[static_cast<size_t>(j)].takeParagraph(first);
            }
            start = i + 1;
        }
    }

    StyledText m_out;
    TextFormat m_current;
    bool m_condenseWhite;
    // Each open tag with the format that was current before it, innermost last.
    std::vector<std::pair<QString, TextFormat>> m_stack;
    bool m_pendingBreak = false;
    TextFormat m_breakFormat;
};

// Quotes are escaped too, because the result also goes inside attribute values.
QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

QString number(double value)
{
    // Fifteen significant digits write 12.0 as "12" and 0.1 as "0.1", without binary rounding
    // noise.
    return QString::number(value, 'g', 15);
}

// Unset members are written as an empty face, size 12 and black. The colour is padded to six
// digits, so 0xFF becomes "0000FF". Passing all arguments to one arg() call matters: a "%2" within
// the font name is not replaced in turn.
QString fontOpening(const TextFormat& f)
{
    return QStringLiteral("<FONT FACE=\"%1\" SIZE=\"%2\" COLOR=\"#%3\" LETTERSPACING=\"0\" KERNING=\"0\">")
        .arg(escaped(f.font.value_or(QString())), number(f.size.value_or(12)),
             QStringLiteral("%1").arg(f.color.value_or(0), 6, 16, QLatin1Char('0')).toUpper());
}

// Decides how far one FONT element reaches; a change of bold, italic, underline or link does not
// end it.
bool sameFont(const TextFormat& a, const TextFormat& b)
{
    return a.font == b.font && a.size == b.size && a.color == b.color;
}

// Text in one font: its styles and link inside the FONT.
QString styledRun(const QString& text, const TextFormat& f)
{
    // Built from the inside out: underline is innermost, then italic, then bold, with the link
    // around them all.
    QString inner = escaped(text);
    if (f.underline.value_or(false))
        inner = QStringLiteral("<U>%1</U>").arg(inner);
    if (f.italic.value_or(false))
        inner = QStringLiteral("<I>%1</I>").arg(inner);
    if (f.bold.value_or(false))
        inner = QStringLiteral("<B>%1</B>").arg(inner);
    if (!f.url.value_or(QString()).isEmpty())
        inner = QStringLiteral("<A HREF=\"%1\" TARGET=\"%2\">%3</A>")
                    .arg(escaped(*f.url), escaped(f.target.value_or(QString())), inner);
    return inner;
}

// Writes the characters from `from` up to but not including `to`, which is the position of the
// '\r' or the end of the text.
QString paragraphOf(const StyledText& styled, qsizetype from, qsizetype to, const TextFormat& paragraph)
{
    QString body;
    // An empty paragraph still gets a FONT element, so its format shows in the markup.
    if (from == to)
        body = fontOpening(paragraph) + QLatin1String("</FONT>");
    for (qsizetype i = from; i < to;) {
        const TextFormat& font = styled.formats[static_cast<size_t>(i)];
        body += fontOpening(font);
        // Splits the FONT run where other character formatting changes: "aab" with a bold b gives
        // one FONT holding "aa" and "<B>b</B>". `end` starts past i, so each pass moves forward.
        while (i < to && sameFont(styled.formats[static_cast<size_t>(i)], font)) {
            qsizetype end = i + 1;
            const TextFormat& f = styled.formats[static_cast<size_t>(i)];
            while (end < to && styled.formats[static_cast<size_t>(end)].sameCharacters(f))
                ++end;
            body += styledRun(styled.text.mid(i, end - i), f);
            i = end;
        }
        body += QLatin1String("</FONT>");
    }
    QString out = paragraph.bullet.value_or(false)
                      ? QStringLiteral("<LI>%1</LI>").arg(body)
                      : QStringLiteral("<P ALIGN=\"%1\">%2</P>").arg(paragraph.align.value_or(QStringLiteral("left")).toUpper(), body);
    QString textFormat;
    const std::pair<const char*, std::optional<double> TextFormat::*> numbers[] = {
        {"LEFTMARGIN", &TextFormat::leftMargin}, {"RIGHTMARGIN", &TextFormat::rightMargin},
        {"INDENT", &TextFormat::indent}, {"BLOCKINDENT", &TextFormat::blockIndent}, {"LEADING", &TextFormat::leading}};
    for (const auto& [attribute, member] : numbers)
        if ((paragraph.*member).value_or(0) != 0)
            textFormat += QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(attribute), number(*(paragraph.*member)));
    if (!paragraph.tabStops.value_or(std::vector<double>{}).empty()) {
        QStringList stops;
        for (double stop : *paragraph.tabStops)
            stops << number(stop);
        textFormat += QStringLiteral(" TABSTOPS=\"%1\"").arg(stops.join(QLatin1Char(',')));
    }
    return textFormat.isEmpty() ? out : QStringLiteral("<TEXTFORMAT%1>%2</TEXTFORMAT>").arg(textFormat, out);
}

}  // namespace

// One copy of the format per UTF-16 unit keeps `formats` as long as `text`.
void StyledText::append(const QString& more, const TextFormat& format)
{
    text += more;
    formats.insert(formats.end(), static_cast<size_t>(more.size()), format);
}

StyledText parseHtmlText(const QString& html, const TextFormat& base, bool condenseWhite)
{
    return Parser(base, condenseWhite).run(html);
}

QString htmlTextOf(const StyledText& styled)
{
    QString out;
    qsizetype start = 0;
    // For a last paragraph without characters, where no format stands at `start`: the empty text,
    // or text ending in '\r'.
    const TextFormat fallback = styled.formats.empty() ? TextFormat::defaults() : styled.formats.back();
    // The end of the text closes a paragraph too, so "a\r" gives two, the second empty, and an
    // empty text gives one.
    for (qsizetype i = 0; i <= styled.text.size(); ++i) {
        if (i < styled.text.size() && styled.text[i] != QLatin1Char('\r'))
            continue;
        // An empty paragraph in the middle starts at its own '\r' and takes that character's
        // format.
        const TextFormat& paragraph = start < styled.text.size() ? styled.formats[static_cast<size_t>(start)] : fallback;
        out += paragraphOf(styled, start, i, paragraph);
        start = i + 1;
    }
    return out;
}

}  // namespace flash
