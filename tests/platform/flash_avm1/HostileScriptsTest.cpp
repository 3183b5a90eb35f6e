// Movies whose scripts lie about their sizes or never end their frame: the
// scripts stop where they must, and the movie goes on.

#include "tests/platform/flash_avm1/TraceHarness.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using SwfTagBuilder::DoAction;

QByteArray u16(uint16_t value)
{
    return QByteArray{1, char(value & 0xFF)} + QByteArray{1, char(value >> 8)};
}

// A Try action whose catch and finally blocks are declared far longer than the
// code holds; its try block traces and throws, the last thing in the code.
QByteArray tryReachingPastTheCode()
{
    QByteArray body = assembleActions("push \"in try\"\ntrace\npush \"boom\"\nthrow");
    body.chop(1);  // the End action
    QByteArray data;
    data.append(char(0x03));  // a catch and a finally, caught into a variable
    data.append(u16(uint16_t(body.size())));
    data.append(u16(0x5B08));
    data.append(u16(0x0D00));
    data.append("e", 2);
    return QByteArray(1, char(0x8F)) + u16(uint16_t(data.size())) + data + body;
}

TEST(HostileScripts, ATryWhoseBlocksReachPastTheCodeEndsWithTheCode)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DoAction, tryReachingPastTheCode());
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"next frame\"\ntrace\nstop"));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(1);
    EXPECT_EQ(movie.lines, (QStringList{"in try", "next frame"}));
}

// Each run of the first frame's script steps on and back again, which queues
// the script once more: no script runs long, but the frame never ends. The
// time limit holds for the frame's scripts together.
TEST(HostileScripts, ScriptsThatQueueEachOtherForeverAreStoppedByTheTimeLimit)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DoAction, assembleActions("push \"runs\"\npush \"runs\"\ngetVariable\nincrement\nsetVariable\nnextFrame\nprevFrame"));
    swf.showFrame();
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.interpreter().setScriptTimeLimit(std::chrono::milliseconds(20));
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *sink << text; });
    movie.run(0);
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(QLatin1String("ran longer"))) << warnings.first().toStdString();
}

// Property indexes, depths, frame numbers, argument counts and string
// positions that are NaN or far beyond an int are read without an undefined
// conversion (the sanitizer pass stops on one), and the script goes on.
TEST(HostileScripts, NumbersBeyondAnIntAsIndexDepthFrameOrCountAreHarmless)
{
    const QStringList lines = traceOf(QStringLiteral(
        "push 1, \"a\", 2, \"_root\"\ngetVariable\npush \"createEmptyMovieClip\"\ncallMethod\npop\n"
        "push \"a\", \"b\", 1e300\ncloneSprite\n"
        "push \"a\", \"c\", nan\ncloneSprite\n"
        "push \"\", nan\ngetProperty\npop\n"
        "push \"\", -1e300, 5\nsetProperty\n"
        "push 1e300\ngotoFrame2\n"
        "push \"-2147483648\"\ngotoFrame2\n"
        "push -1e300, 1, \"a\"\ngetVariable\npush \"gotoAndStop\"\ncallMethod\npop\n"
        "push \"-2147483648\", 1, \"a\"\ngetVariable\npush \"gotoAndPlay\"\ncallMethod\npop\n"
        "push 1e300, \"escape\"\ncallFunction\npop\n"
        "push 1e300\ninitObject\npop\n"
        "push \"abc\", 1e300, 1e300\nstringExtract\npop\n"
        "push 1e300, \"b\", 2, \"abc\", \"indexOf\"\ncallMethod\npop\n"
        "push -1e300, \"b\", 2, \"abc\", \"lastIndexOf\"\ncallMethod\npop\n"
        "push \"went on\"\ntrace"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("went on")});
}

// A frame whose actions Call that same frame nests without end; like a
// function calling itself, it is stopped at the nesting limit and the movie
// goes on.
TEST(HostileScripts, AFrameCallingItselfIsStoppedAtTheNestingLimit)
{
    SwfWriter swf(100, 100, 12.0, 6);  // undefined counts as 0
    swf.tag(DoAction, assembleActions("push \"depth\", \"depth\"\ngetVariable\nincrement\nsetVariable\n"
                                      "push 1\ncall"));
    swf.showFrame();
    swf.tag(DoAction, assembleActions("push \"depth\"\ngetVariable\ntrace\nstop"));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(1);
    EXPECT_EQ(movie.lines, QStringList{QString::number(flash::avm1::Interpreter::kMaxCallDepth)});
}

}  // namespace
