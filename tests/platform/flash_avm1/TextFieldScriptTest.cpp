// Text fields as scripts use them: text and htmlText, TextFormat, the
// variable binding, scrolling, and typing into an input field.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/player/HtmlText.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace script;

using SwfTagBuilder::DoAction;

// The opening tag for text in the default format, shared by the expected htmlText strings, which
// add the closing tag themselves. It must stay above kCases: globals in one source file are
// initialised in order, and the table copies this value.
const QString kFont = QStringLiteral(R"(<FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">)");

QString makeField()
{
    // Depth 1, position 10, 10 and size 200 by 100. The cases rely on these numbers, for instance
    // when they trace _width as 200 or _x as 10.
    return call(QStringLiteral("_root.createTextField"), {"\"tf\"", "1", "10", "10", "200", "100"});
}

// One script and what it should trace. The source runs after makeField(), so it can use tf
// straight away, and expected holds one string per traced line.
struct Case {
    const char* name;
    QString source;
    QStringList expected;
};

class TextFieldTrace : public testing::TestWithParam<Case> {};

TEST_P(TextFieldTrace, Traces)
{
    const QStringList lines = traceOf(makeField() + GetParam().source);
    // The whole list is compared, so a missing or extra trace fails as well as a wrong one. The
    // joined lines show what the script really printed.
    EXPECT_EQ(lines, GetParam().expected) << lines.join(QLatin1Char('\n')).toStdString();
}

// In "Big red" index 4 is the r of red, and #ff0000 reads back as 16711680. A format asked for
// over a range gives null where the characters differ: bold is null for the whole text, yet the
// common font is still named. Likewise, after setTextFormat(1, 3) on "abcd" the range 1 to 3 is
// bold, but 0 to 2 mixes a plain a with a bold b. Paragraphs are parted by character 13, so the
// scroll case has 14 lines from 13 breaks. Comparisons made in the script trace true or false,
// which avoids fixing exact layout sizes.
const Case kCases[] = {
    {"a new field is an empty dynamic field",
     trace("tf.text") + trace("tf.length") + trace("tf.type") + trace("tf.border") + trace("tf.variable")
         + trace("tf.maxChars") + trace("tf._width"),
     {"", "0", "dynamic", "false", "null", "null", "200"}},
    {"text and its length", set("tf.text", "\"Hello\"") + trace("tf.text") + trace("tf.length"), {"Hello", "5"}},
    {"htmlText of plain text escapes it and names the default format",
     set("tf.html", "true") + set("tf.text", "\"a<b\"") + trace("tf.htmlText"),
     {"<P ALIGN=\"LEFT\">" + kFont + "a&lt;b</FONT></P>"}},
    {"htmlText without html is the plain text", set("tf.htmlText", "\"<b>x</b>\"") + trace("tf.text"), {"<b>x</b>"}},
    {"markup sets bold, colour, size and alignment",
     set("tf.html", "true")
         + set("tf.htmlText", R"("<p align='center'><b>Big</b> <font color='#ff0000' size='20'>red</font></p>")")
         + trace("tf.text") + setCall("f0", "tf.getTextFormat", {"0"}) + trace("f0.bold") + trace("f0.align")
         + setCall("f4", "tf.getTextFormat", {"4"}) + trace("f4.color") + trace("f4.size") + trace("f4.bold")
         + setCall("all", "tf.getTextFormat") + trace("all.bold") + trace("all.font"),
     {"Big red", "true", "center", "16711680", "20", "false", "null", "Times New Roman"}},
    {"breaks and paragraphs become separate paragraphs",
     set("tf.html", "true") + set("tf.htmlText", "\"<b>x</b><br>y\"") + trace("tf.htmlText")
         + traceCall("tf.text.charCodeAt", {"1"}),
     {"<P ALIGN=\"LEFT\">" + kFont + "<B>x</B></FONT></P><P ALIGN=\"LEFT\">" + kFont + "y</FONT></P>", "13"}},
    {"htmlText read back reads in as the same text",
     set("tf.html", "true")
         + set("tf.htmlText", R"("<textformat leftmargin='4'><li><i><u>it</u></i> <a href='http://x/'>link</a></li></textformat>")")
         + set("h", "@tf.htmlText") + set("tf.htmlText", "@h") + QStringLiteral("push \"h\"\ngetVariable\n")
         + value("tf.htmlText") + QStringLiteral("equals2\ntrace\n") + trace("h"),
     {"true", "<TEXTFORMAT LEFTMARGIN=\"4\"><LI>" + kFont
                  + "<I><U>it</U></I> <A HREF=\"http://x/\" TARGET=\"\">link</A></FONT></LI></TEXTFORMAT>"}},
    {"setTextFormat covers a range; the text setter uses the new-text format",
     setNew("fmt", "TextFormat") + set("fmt.bold", "true") + set("tf.text", "\"abcd\"")
         + call("tf.setTextFormat", {"1", "3", "@fmt"}) + setCall("a", "tf.getTextFormat", {"1", "3"}) + trace("a.bold")
         + setCall("b", "tf.getTextFormat", {"0", "2"}) + trace("b.bold") + set("tf.text", "\"xy\"")
         + setCall("c", "tf.getTextFormat", {"0"}) + trace("c.bold") + call("tf.setNewTextFormat", {"@fmt"})
         + set("tf.text", "\"zz\"") + setCall("d", "tf.getTextFormat", {"0"}) + trace("d.bold"),
     {"true", "null", "false", "true"}},
    {"the TextFormat constructor takes its members in order",
     setNew("f", "TextFormat", {"\"Arial\"", "14", "255", "true"}) + trace("f.font") + trace("f.size") + trace("f.color")
         + trace("f.bold") + trace("f.italic") + trace("f.align"),
     {"Arial", "14", "255", "true", "null", "null"}},
    {"a script's text goes into the bound variable",
     set("tf.variable", "\"answer\"") + set("tf.text", "\"typed\"") + trace("answer"), {"typed"}},
    {"scroll stops at maxscroll",
     set("tf.multiline", "true") + set("tf.text", "\"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r13\r14\"")
         + set("tf.scroll", "100") + value("tf.scroll") + value("tf.maxscroll") + QStringLiteral("equals2\ntrace\n")
         + value("tf.maxscroll") + QStringLiteral("push 1\ngreater\ntrace\n") + value("tf.bottomScroll") + QStringLiteral("push 14\nequals2\ntrace\n"),
     {"true", "true", "true"}},
    {"autoSize fits the box to the text",
     set("tf.autoSize", "\"left\"") + set("tf.text", "\"x\"") + value("tf._width") + QStringLiteral("push 30\nless2\ntrace\n")
         + trace("tf.autoSize") + trace("tf._x"),
     {"true", "left", "10"}},
    {"Selection gives and reports the focus",
     call("Selection.setFocus", {"\"tf\""}) + traceCall("Selection.getFocus") + set("tf.text", "\"abc\"")
         + call("Selection.setSelection", {"1", "2"}) + traceCall("Selection.getBeginIndex") + traceCall("Selection.getEndIndex"),
     {"_level0.tf", "1", "2"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextFieldTrace, testing::ValuesIn(kCases),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // Test names may hold only letters, digits and underscores, so
                             // "scroll stops at maxscroll" becomes scroll_stops_at_maxscroll. They
                             // must also be unique, so two case names must differ in more than
                             // punctuation.
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// Follows a bound variable over three steps: a change made by a script is not seen by the field at
// once, but is there when the next frame's script runs.
TEST(TextFieldBinding, AFieldShowsItsVariableFromTheNextFrame)
{
    SwfWriter swf(100, 100, 12.0, 7);
    // The empty text traced here is the point: score is already 42, but the field has not yet
    // taken it over.
    swf.tag(DoAction, assembleActions(makeField() + set("tf.variable", "\"score\"") + set("score", "42") + trace("tf.text")));
    swf.showFrame();
    // Traces 42 and then changes score again. The stop keeps the movie on this frame; otherwise it
    // would loop to the first one, whose script creates the field and sets score anew.
    swf.tag(DoAction, assembleActions(trace("tf.text") + set("score", "\"7\"") + QStringLiteral("stop\n")));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(1);
    ASSERT_EQ(movie.lines, (QStringList{"", "42"}));
    // One more step lets the field pick up "7". No script traces it any more, so the text is read
    // from the field object directly.
    movie.running().tick();
    auto* field = movie.running().root().childNamed(QStringLiteral("tf"), true);
    // Fatal, because the next line dereferences both pointers.
    ASSERT_TRUE(field && field->textField);
    EXPECT_EQ(field->textField->text(), QStringLiteral("7"));
}

// Types into a focused input field and checks the filter, the length limit, the change handler and
// the bound variable together.
TEST(TextFieldTyping, RestrictMaxCharsVariableAndOnChanged)
{
    SwfWriter swf(100, 100, 12.0, 7);
    // The handler joins "changed " with this.text and traces the result, so movie.lines records
    // both how often it ran and what the field held at that moment. The field and member name are
    // pushed before the function, ready for setMember.
    const QString onChanged = QStringLiteral("push \"tf\"\ngetVariable\npush \"onChanged\"\nfunction () {\npush \"changed \"\n")
                              + value("this.text") + QStringLiteral("add2\ntrace\n}\nsetMember\n");
    swf.tag(DoAction, assembleActions(makeField() + set("tf.type", "\"input\"") + set("tf.variable", "\"name\"")
                                      + set("tf.restrict", "\"a-z\"") + set("tf.maxChars", "5") + onChanged
                                      + call("Selection.setFocus", {"\"tf\""}) + QStringLiteral("stop\n")));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    // Must come before the typing: this script creates the field and gives it the focus, and the
    // keys below name no target.
    movie.run(0);
    // The range a-z drops A and 1, leaving bcdefg, and the limit of 5 cuts the g, so the field
    // holds bcdef.
    EXPECT_TRUE(movie.running().typeText(QStringLiteral("Ab1cdefg")));
    EXPECT_TRUE(movie.running().pressTextKey(Qt::Key_Backspace));
    // A key that edits no text is reported as not handled, and it must not run the handler.
    EXPECT_FALSE(movie.running().pressTextKey(Qt::Key_F5));
    // One line for the whole typed string, not one per character, and one for the backspace.
    EXPECT_EQ(movie.lines, (QStringList{"changed bcdef", "changed bcde"}));
    auto* root = movie.interpreter().objectOf(movie.running().root());
    // The variable bound as "name" is a member of the root movie, so it is looked up there. It has
    // to follow typing as well as scripts, down to the last backspace.
    EXPECT_EQ(movie.interpreter().toString(movie.interpreter().getMember(flash::avm1::Value(root), QStringLiteral("name"))),
              QStringLiteral("bcde"));
}

// The field has the focus here too, so the refusal comes from its type: makeField() leaves it
// dynamic.
TEST(TextFieldTyping, ADynamicFieldTakesNoTyping)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DoAction, assembleActions(makeField() + call("Selection.setFocus", {"\"tf\""}) + QStringLiteral("stop\n")));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(0);
    EXPECT_FALSE(movie.running().typeText(QStringLiteral("x")));
}

// The markup a field reads: unknown tags keep their text, entities decode,
// an unfinished tag is dropped, nested fonts restore the outer format.
TEST(HtmlText, ParsesTheSubsetTolerantly)
{
    // Markup and the plain text it should give. Paragraphs, list items and line breaks in the
    // source all become a carriage return placed between lines, with none after the last.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>one</p><p>two</p>", "one\rtwo"},
        {"a<span class='x'>b</span>c", "abc"},
        {"&lt;&amp;&gt;&quot;&#65;&#x42;", "<&>\"AB"},
        {"x<b", "x"},
        {"line\nnext", "line\rnext"},
        {"<li>first</li><li>second</li>", "first\rsecond"},
    };
    // The markup is printed on failure, since the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(flash::parseHtmlText(QString::fromUtf8(c.html), flash::TextFormat::defaults(), false).text,
                  QString::fromUtf8(c.text))
            << c.html;
    // The outer font sets 20 and the inner one adds 2 and changes the face. Formats are looked up
    // by character: index 1 is b with 22 and _sans, index 2 is c, back at 20 and the default font.
    const flash::StyledText nested = flash::parseHtmlText(
        QStringLiteral("<font size='20'>a<font size='+2' face='_sans'>b</font>c</font>"), flash::TextFormat::defaults(), false);
    // Fatal, so the format checks below are not made against text of another length.
    ASSERT_EQ(nested.text, QStringLiteral("abc"));
    EXPECT_EQ(nested.formats[1].size, 22);
    EXPECT_EQ(nested.formats[1].font, QStringLiteral("_sans"));
    EXPECT_EQ(nested.formats[2].size, 20);
    EXPECT_EQ(nested.formats[2].font, QStringLiteral("Times New Roman"));
    // With the last argument true, the run of spaces and line break shrinks to one space; with
    // false, as in the table, a line break starts a new line.
    EXPECT_EQ(flash::parseHtmlText(QStringLiteral("a \n  b"), flash::TextFormat::defaults(), true).text, QStringLiteral("a b"));
}

}  // namespace
