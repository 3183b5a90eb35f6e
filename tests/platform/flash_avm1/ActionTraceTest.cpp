// Actions checked through what they trace: values and conversions by SWF
// version, scopes, objects and prototypes, functions, exceptions.

#include "tests/platform/flash_avm1/TraceHarness.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a script in assembler text, the SWF version it runs under and the lines it
// must trace. A script shows its results through trace alone, so a value left on the stack or in a
// variable goes unchecked until the script traces it.
struct Case {
    const char* name;
    // Selects the rules the script runs under. Paired rows keep the source and change just this:
    // with undefined + 1, version 6 gives 1 and version 7 gives NaN.
    int version;
    // Operands are pushed from left to right, so the last one is on top. A call takes the function
    // name from the top, then the argument count, then the arguments with the first nearest the
    // count: `push 3, 1, 2, r:1, "substr"` calls substr(1, 3) on register 1, which makes "ell" of
    // "Hello". initArray reads its elements the same way, so `push 3, 2, 1, 3` builds [1,2,3].
    QString source;
    // Compared as a whole list, so order and number of lines count too. A list holding one empty
    // string means that an empty line was traced, which is not the same as no line at all.
    QStringList expected;
};

// o = {}; o.a = 1; o.b = 2; o.c = 3
const char* const kMakeO = R"(
push "o", 0
initObject
setVariable
push "o"
getVariable
push "a", 1
setMember
push "o"
getVariable
push "b", 2
setMember
push "o"
getVariable
push "c", 3
setMember
)";

// function A() {}; A.prototype.hi = function () { trace("A.hi " + this.n) };
// function B() { this.n = 7 }; B extends A
const char* const kClasses = R"(
function A() {
}
function B() {
push "this"
getVariable
push "n", 7
setMember
}
push "A"
getVariable
push "prototype"
getMember
push "hi"
function () {
push "A.hi "
push "this"
getVariable
push "n"
getMember
add2
trace
}
setMember
push "B"
getVariable
push "A"
getVariable
extends
)";

// Rows that need a shared set-up append to kMakeO or kClasses, whose text ends in a newline so
// that the added code starts on a line of its own. In the enumeration row, enumerate leaves the
// property names on the stack above a null; the loop keeps a copy of each in register 0 and leaves
// on the null. In the closure row, callMethod with an undefined name calls the function object in
// register 1 itself. In the bit row, 4294967297 is 2^32 + 1 and so becomes 1, and -1 shifted right
// by 28 without sign leaves the top four bits, 15.
const Case kCases[] = {
    {"undefined reads as empty text before SWF 7", 6, "push \"nothing\"\ngetVariable\ntrace", {""}},
    {"undefined reads as undefined from SWF 7", 7, "push \"nothing\"\ngetVariable\ntrace", {"undefined"}},
    {"undefined adds as 0 before SWF 7", 6, "push \"nothing\"\ngetVariable\npush 1\nadd2\ntrace", {"1"}},
    {"undefined adds as NaN from SWF 7", 7, "push \"nothing\"\ngetVariable\npush 1\nadd2\ntrace", {"NaN"}},
    {"names ignore case before SWF 7", 6, "push \"Foo\", 1\nsetVariable\npush \"foo\"\ngetVariable\ntrace", {"1"}},
    {"names keep case from SWF 7", 7, "push \"Foo\", 1\nsetVariable\npush \"foo\"\ngetVariable\ntrace", {"undefined"}},
    {"numbers print with 15 significant digits", 7,
     "push 0.1, 0.2\nadd2\ntrace\npush 1, 3\ndivide\ntrace\npush 1e21\ntrace\npush 0.000001\ntrace\npush 123456789012345\ntrace",
     {"0.3", "0.333333333333333", "1e+21", "1e-6", "123456789012345"}},
    {"NaN and Infinity", 7, "push \"abc\"\ntoNumber\ntrace\npush 1, 0\ndivide\ntrace\npush -1, 0\ndivide\ntrace",
     {"NaN", "Infinity", "-Infinity"}},
    {"text to number: hexadecimal, blanks, signs", 7,
     "push \"0x1F\"\ntoNumber\ntrace\npush \"  12  \"\ntoNumber\ntrace\npush \"\"\ntoNumber\ntrace\npush \"-2.5e2\"\ntoNumber\ntrace",
     {"31", "12", "NaN", "-250"}},
    {"SWF 4 comparisons answer 1 and 0", 4, "push 1, 2\nless\ntrace\npush 2, 2\nequals\ntrace", {"1", "1"}},
    {"loose and strict equality", 7,
     "push \"10\", 10\nequals2\ntrace\npush \"10\", 10\nstrictEquals\ntrace\npush null, undefined\nequals2\ntrace",
     {"true", "false", "true"}},
    {"adding text joins, numbers add", 7, "push \"a\", 1\nadd2\ntrace\npush 1, 2\nadd2\ntrace", {"a1", "3"}},
    {"with puts an object's members in scope", 7,
     QString(kMakeO).append("push \"o\"\ngetVariable\nwith {\npush \"b\"\ngetVariable\ntrace\n}"), {"2"}},
    {"enumeration gives the newest property first", 7,
     QString(kMakeO).append("push \"o\"\nenumerate\nloop:\nstoreRegister 0\npush null\nequals2\nif done\npush r:0\ntrace\njump loop\ndone:"),
     {"c", "b", "a"}},
    {"prototypes and inheritance", 7,
     QString(kClasses).append("push 0, \"B\"\nnewObject\nstoreRegister 1\npop\npush 0, r:1, \"hi\"\ncallMethod\npop\npush r:1, \"A\"\ngetVariable\ninstanceOf\ntrace"),
     {"A.hi 7", "true"}},
    {"catch and finally", 7, "try e {\npush \"boom\"\nthrow\n} catch {\npush \"e\"\ngetVariable\ntrace\n} finally {\npush \"finally\"\ntrace\n}",
     {"boom", "finally"}},
    {"finally runs when a function returns from its try", 7,
     "function f() {\ntry e {\npush \"in try\"\ntrace\npush 5\nreturn\n} finally {\npush \"finally\"\ntrace\n}\n}\npush 0, \"f\"\ncallFunction\ntrace",
     {"in try", "finally", "5"}},
    {"a throw nobody catches ends the block", 7, "push \"before\"\ntrace\npush \"x\"\nthrow\npush \"after\"\ntrace", {"before"}},
    {"DefineFunction2 puts parameters in registers", 7,
     "function2 add regs=3 flags=0 (1:a, 2:b) {\npush r:1, r:2\nadd2\nreturn\n}\npush 2, 3, 2, \"add\"\ncallFunction\ntrace", {"5"}},
    {"DefineFunction2 preloads arguments and suppresses this", 7,
     "function2 count regs=2 flags=0x0006 () {\npush r:1, \"length\"\ngetMember\ntrace\npush r:1, 2\ngetMember\ntrace\n}\npush 7, 8, 9, 3, \"count\"\ncallFunction\npop",
     {"3", "7"}},
    {"local variables stay in their function", 7,
     "push \"x\", \"global\"\nsetVariable\nfunction f() {\npush \"x\", \"local\"\ndefineLocal\npush \"x\"\ngetVariable\ntrace\n}\npush 0, \"f\"\ncallFunction\npop\npush \"x\"\ngetVariable\ntrace",
     {"local", "global"}},
    {"closures see their defining function's locals", 7,
     "function outer() {\npush \"v\", \"seen\"\ndefineLocal\nfunction () {\npush \"v\"\ngetVariable\nreturn\n}\nreturn\n}\npush 0, \"outer\"\ncallFunction\nstoreRegister 1\npop\npush 0, r:1, undefined\ncallMethod\ntrace",
     {"seen"}},
    {"strings", 7,
     "push \"Hello\"\nstoreRegister 1\npush 0, r:1, \"toUpperCase\"\ncallMethod\ntrace\npush 3, 1, 2, r:1, \"substr\"\ncallMethod\ntrace\npush r:1, \"length\"\ngetMember\ntrace",
     {"HELLO", "ell", "5"}},
    {"array sort: numeric and descending", 7,
     "push 10, 9, 100, 3\ninitArray\nstoreRegister 1\npush 18, 1, r:1, \"sort\"\ncallMethod\npop\npush 0, r:1, \"join\"\ncallMethod\ntrace",
     {"100,10,9"}},
    {"array methods", 7,
     "push 3, 2, 1, 3\ninitArray\nstoreRegister 1\npush 4, 1, r:1, \"push\"\ncallMethod\ntrace\npush 0, r:1, \"reverse\"\ncallMethod\npop\npush \"-\", 1, r:1, \"join\"\ncallMethod\ntrace\npush 2, 1, 2, r:1, \"slice\"\ncallMethod\ntrace",
     {"4", "4-3-2-1", "3"}},
    {"Math and global functions", 7,
     "push 3, 7, 2, \"Math\"\ngetVariable\npush \"max\"\ncallMethod\ntrace\npush \"12px\", 1, \"parseInt\"\ncallFunction\ntrace\npush 16, \"ff\", 2, \"parseInt\"\ncallFunction\ntrace\npush -2.7, 1, \"int\"\ncallFunction\ntrace\npush \"a b\", 1, \"escape\"\ncallFunction\ntrace",
     {"7", "12", "255", "-2", "a%20b"}},
    {"addProperty getters and setters", 7,
     "push \"o\", 0\ninitObject\nsetVariable\nfunction () {\npush \"got\"\nreturn\n}\nstoreRegister 1\npop\nfunction (v) {\npush \"set \"\npush \"v\"\ngetVariable\nadd2\ntrace\n}\nstoreRegister 2\npop\npush r:2, r:1, \"p\", 3, \"o\"\ngetVariable\npush \"addProperty\"\ncallMethod\npop\npush \"o\"\ngetVariable\npush \"p\"\ngetMember\ntrace\npush \"o\"\ngetVariable\npush \"p\", 5\nsetMember",
     {"got", "set 5"}},
    {"typeof", 7,
     "push 1\ntypeOf\ntrace\npush \"s\"\ntypeOf\ntrace\npush undefined\ntypeOf\ntrace\npush \"_root\"\ngetVariable\ntypeOf\ntrace\nfunction f() {\n}\npush \"f\"\ngetVariable\ntypeOf\ntrace",
     {"number", "string", "undefined", "movieclip", "function"}},
    {"bit operations wrap to 32 bits", 7, "push 4294967297, 1\nbitOr\ntrace\npush -1, 28\nbitURShift\ntrace\npush 1, 31\nbitLShift\ntrace",
     {"1", "15", "-2147483648"}},
};

TEST(ActionTrace, Cases)
{
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the row's name in
    // the message tells which it was, as the line number is the same for them all.
    for (const Case& c : kCases)
        EXPECT_EQ(traceOf(c.source, c.version), c.expected) << c.name;
}

}  // namespace
