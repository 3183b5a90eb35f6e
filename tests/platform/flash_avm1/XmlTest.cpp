// XML: parse, walk, change and write back.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace script;

// One script and the lines it must trace, in the order the script traces them. The name appears
// only in a failure message.
struct Case {
    const char* name;
    QString source;
    QStringList expected;
};

// The cases share no state: traceOf builds a new movie for each script. Whole lists are compared,
// so a missing, extra or reordered line fails as much as a wrong one.
TEST(Xml, ParseWalkAndWriteBack)
{
    // In "building a tree", f is cloned from e while t still hangs in e, then goes in before e.
    // Removing t empties only the original, so the first item written keeps its text and the
    // second closes itself. The unclosed element is checked by sign: the pushed 0 and less2 test
    // status < 0, so the exact code is left open.
    const Case cases[] = {
        {"round trip", setNew("x", "XML", {R"("<a id='1'><b>t&amp;u</b><c/></a>")"}) + traceCall("x.toString") + trace("x.status"),
         {R"(<a id="1"><b>t&amp;u</b><c /></a>)", "0"}},
        {"walking the tree", setNew("x", "XML", {R"("<a id='1'><b>text</b><c k='v'/></a>")"}) + trace("x.firstChild.nodeName")
                                 + trace("x.firstChild.attributes.id") + trace("x.firstChild.firstChild.firstChild.nodeValue")
                                 + trace("x.firstChild.firstChild.nextSibling.attributes.k")
                                 + trace("x.firstChild.lastChild.previousSibling.nodeName") + trace("x.firstChild.childNodes.length")
                                 + trace("x.firstChild.firstChild.firstChild.nodeType") + trace("x.firstChild.parentNode.nodeName"),
         {"a", "1", "text", "v", "b", "2", "3", "null"}},
        {"several top-level nodes and a declaration",
         setNew("x", "XML", {R"("<?xml version='1.0'?><p/><q/>")"}) + trace("x.childNodes.length") + trace("x.xmlDecl")
             + traceCall("x.toString"),
         {"2", "<?xml version='1.0'?>", "<?xml version='1.0'?><p /><q />"}},
        {"ignoreWhite drops blank text", setNew("x", "XML") + set("x.ignoreWhite", "true")
                                             + call("x.parseXML", {"\"<a>\r  <b/>\r</a>\""}) + trace("x.firstChild.childNodes.length"),
         {"1"}},
        {"building a tree", setNew("x", "XML") + setCall("e", "x.createElement", {"\"item\""})
                                + set("e.attributes.n", "\"2\"") + setCall("t", "x.createTextNode", {"\"a<b\""})
                                + call("e.appendChild", {"@t"}) + call("x.appendChild", {"@e"})
                                + setCall("f", "e.cloneNode", {"true"}) + call("x.insertBefore", {"@f", "@e"})
                                + call("t.removeNode") + traceCall("x.toString") + traceCall("e.hasChildNodes"),
         {R"(<item n="2">a&lt;b</item><item n="2" />)", "false"}},
        {"an unclosed element", setNew("x", "XML", {"\"<a><b></a>\""}) + value("x.status") + QStringLiteral("push 0\nless2\ntrace\n"),
         {"true"}},
    };
    // The streamed message is evaluated only on failure, when the script runs a second time.
    for (const Case& c : cases)
        EXPECT_EQ(traceOf(c.source), c.expected) << c.name << ": " << traceOf(c.source).join(QLatin1Char('|')).toStdString();
}

}  // namespace
