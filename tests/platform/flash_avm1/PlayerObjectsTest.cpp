// Color, Stage and System.capabilities as a movie reads and sets them.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace script;

// Drives the Color, Stage and System objects from generated scripts and compares what they trace
// after each write.
TEST(PlayerObjects, ColorSetsAndReadsAClipsTransform)
{
    // 16744448 is 0xFF8000, so setRGB leaves the red multiplier ra at 0 and sets the green offset
    // gb to 0x80 = 128. The second transform sets aa and rb; aa = 50 is also what c._alpha then
    // reads.
    const QString source = call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + setNew("col", "Color", {"@c"})
                           + call("col.setRGB", {"16744448"}) + traceCall("col.getRGB") + setCall("t", "col.getTransform")
                           + trace("t.ra") + trace("t.gb") + setNew("half", "Object") + set("half.aa", "50")
                           + set("half.rb", "10") + call("col.setTransform", {"@half"}) + setCall("u", "col.getTransform")
                           + trace("u.aa") + trace("u.rb") + trace("c._alpha");
    EXPECT_EQ(traceOf(source), (QStringList{"16744448", "0", "128", "50", "10", "50"}));
}

TEST(PlayerObjects, StageAndCapabilities)
{
    // Both properties are written and read again: scaleMode takes the new value, while
    // capabilities.os ignores the write and still answers "Linux".
    const QString source = trace("Stage.width") + trace("Stage.height") + trace("Stage.scaleMode")
                           + set("Stage.scaleMode", "\"noScale\"") + trace("Stage.scaleMode")
                           + trace("System.capabilities.os") + trace("System.capabilities.version")
                           + trace("System.capabilities.playerType") + trace("System.capabilities.hasAudio")
                           + set("System.capabilities.os", "\"Windows\"") + trace("System.capabilities.os");
    EXPECT_EQ(traceOf(source), (QStringList{"100", "100", "showAll", "noScale", "Linux", "LNX 8,0,0,0", "StandAlone",
                                            "true", "Linux"}));
}

}  // namespace
