// Sound objects of scripts: attached sounds started, stopped and turned, per
// clip or for the whole movie, heard through swfrender's --audio output.

#include "SoundMovies.h"

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

using namespace SoundMovies;

namespace {

constexpr uint16_t kDefineSound = 14, kDoAction = 12, kPlaceObject2 = 26, kDefineSprite = 39, kExportAssets = 56;
constexpr int kRate = 44100;

// A tenth of a second of tone exported as "tone", an empty clip "mc", and
// `script` run on the first of ten frames at 10 fps.
QByteArray soundObjectMovie(const QString& script, const QString& secondFrameScript = {})
{
    // At 10 fps a frame lasts 4410 samples of 44.1 kHz output, the same as the tone. One pass of
    // the tone therefore fills one frame, and the expected lengths below can be counted in frames.
    SwfWriter swf(100, 100, 10);
    // The format byte 0x3E reads as 3 for little-endian PCM in the upper four bits, then rate code
    // 3 (44.1 kHz), 16 bits and mono. It has to agree with what pcmTone produces.
    swf.tag(kDefineSound, defineSound(1, 0x3E, 4410, pcmTone(441, kRate, 4410)));
    swf.tag(kExportAssets, SwfInteractive::exportAsset(1, QStringLiteral("tone")));
    swf.tag(kDefineSprite, SwfTagBuilder::sprite(2, {{}}));
    swf.tag(kPlaceObject2, SwfInteractive::placeNamed(1, 2, QStringLiteral("mc")));
    // The script's tag comes after the export and the placement, so "tone" and "mc" already exist
    // when it runs in the first frame.
    swf.tag(kDoAction, assembleActions(script)).showFrame();
    if (!secondFrameScript.isEmpty())
        swf.tag(kDoAction, assembleActions(secondFrameScript)).showFrame();
    // Fills up to ten frames either way: 1 + 9 without a second script, 2 + 8 with one.
    swf.emptyFrames(secondFrameScript.isEmpty() ? 9 : 8);
    return swf.bytes();
}

// s = new Sound(target); s.attachSound("tone")
QString attached(const QString& target = {})
{
    // Without a target the constructor gets no argument, which makes a Sound for the whole movie.
    // The object stays in the variable s, which the scripts appended to this text go on using,
    // also from the second frame.
    return script::setNew(QStringLiteral("s"), QStringLiteral("Sound"), target.isEmpty() ? QStringList{} : QStringList{target})
           + script::call(QStringLiteral("s.attachSound"), {QStringLiteral("\"tone\"")});
}

TEST(SoundObject, MethodsReportWhatWasSet)
{
    using namespace script;
    struct Case {
        const char* name;
        QString script;
        QStringList expected;
    };
    // The duration is in milliseconds: 4410 samples at 44100 Hz give 100. A pan of -30 leaves the
    // left side at 100 and lowers the right to 100 - 30 = 70, while 250 is held at 100. Volume
    // belongs to the target and not to the Sound object, so a second object on mc reads the 40 set
    // through the first and one for the whole movie still reads 100. loadSound must report failure
    // through onLoad.
    const Case cases[] = {
        {"defaults and duration", attached() + trace("s.duration") + traceCall("s.getVolume") + traceCall("s.getPan")
                                      + trace("s.position"),
         {"100", "100", "0", "0"}},
        {"an unknown sound attaches nothing", setNew("s", "Sound") + call("s.attachSound", {"\"none\""}) + trace("s.duration"),
         {"undefined"}},
        {"a clip's volume is the clip's", attached("@mc") + call("s.setVolume", {"40"}) + traceCall("s.getVolume")
                                              + setNew("o", "Sound", {"@mc"}) + traceCall("o.getVolume")
                                              + setNew("g", "Sound") + traceCall("g.getVolume"),
         {"40", "40", "100"}},
        {"pan turns the other side down", attached() + call("s.setPan", {"-30"}) + traceCall("s.getPan")
                                              + setCall("t", "s.getTransform") + trace("t.ll") + trace("t.rr")
                                              + call("s.setPan", {"250"}) + traceCall("s.getPan"),
         {"-30", "100", "70", "100"}},
        {"a transform as given", attached() + setNew("t", "Object") + set("t.ll", "50") + set("t.lr", "50")
                                     + set("t.rr", "0") + set("t.rl", "100") + call("s.setTransform", {"@t"})
                                     + setCall("t", "s.getTransform")
                                     + trace("t.ll") + trace("t.lr") + trace("t.rr") + trace("t.rl"),
         {"50", "50", "0", "100"}},
        {"sounds come only from the movie", setNew("s", "Sound")
                                                + QStringLiteral("push \"s\"\ngetVariable\npush \"onLoad\"\n"
                                                                 "function (ok) {\npush \"loaded \", \"ok\"\ngetVariable\nadd2\ntrace\n}\nsetMember\n")
                                                + call("s.loadSound", {"\"http://example.com/a.mp3\"", "true"}),
         {"loaded false"}},
    };
    for (const Case& c : cases) {
        // Hides script::trace inside the loop, which is harmless here because the scripts were
        // already built in the table above.
        QStringList trace;
        renderAudio(soundObjectMovie(c.script), 2, &trace);
        EXPECT_EQ(trace, c.expected) << c.name;
    }
}

size_t loudLength(const std::vector<int16_t>& samples)
{
    const auto [first, last] = loudSpan(samples);
    // Both ends of the span are loud samples, hence the + 1. Silence between them counts towards
    // the length, and a sound with no loud span gives 0.
    return first < last ? last - first + 1 : 0;
}

TEST(SoundObject, StartStopAndLoopsAreHeard)
{
    using namespace script;
    struct Case {
        const char* name;
        QString script, secondFrame;
        double seconds;
    };
    // Lengths follow from the 0.1 s tone: three loops last 0.3 s, and an offset of 0.05 s leaves
    // the second half. The stopped cases ask for 100 loops, or 10 s, so an end after 0.1 s can
    // only come from the stop in the second frame. In the last case s belongs to the movie and o
    // to mc, so o's stop must leave the three loops whole.
    const Case cases[] = {
        {"start", attached() + call("s.start"), {}, 0.1},
        {"loops", attached() + call("s.start", {"0", "3"}), {}, 0.3},
        {"offset", attached() + call("s.start", {"0.05"}), {}, 0.05},
        {"stopped a frame later", attached() + call("s.start", {"0", "100"}), call("s.stop"), 0.1},
        {"stopped by name", attached("@mc") + call("s.start", {"0", "100"}), call("s.stop", {"\"tone\""}), 0.1},
        {"a global stop stops a clip's sounds", attached("@mc") + call("s.start", {"0", "100"}),
         setNew("g", "Sound") + call("g.stop"), 0.1},
        {"a clip's stop leaves the others", attached() + call("s.start", {"0", "3"}),
         setNew("o", "Sound", {"@mc"}) + call("o.stop"), 0.3},
    };
    for (const Case& c : cases) {
        // Ten frames are one second of output, longer than any expected length, so a sound that
        // fails to stop shows up as too long.
        const auto left = channel(renderAudio(soundObjectMovie(c.script, c.secondFrame), 10), 0);
        ASSERT_FALSE(left.empty()) << c.name;
        // The 5 ms of tolerance covers the quiet samples at the ends of the sine, which lie below
        // loudSpan's threshold.
        EXPECT_NEAR(double(loudLength(left)) / kRate, c.seconds, 0.005) << c.name;
    }
}

TEST(SoundObject, VolumeAndPanShapeTheSoundsOfTheirClip)
{
    using namespace script;
    // Five loops of 0.1 s fill the five rendered frames, so no trailing silence lowers the levels
    // compared below.
    const QString inClip = attached("@mc") + call("s.start", {"0", "5"});
    const auto full = renderAudio(soundObjectMovie(inClip), 5);
    const auto half = renderAudio(soundObjectMovie(inClip + call("s.setVolume", {"50"})), 5);
    // The whole movie's volume and the clip's multiply.
    const auto quarter = renderAudio(soundObjectMovie(inClip + call("s.setVolume", {"50"}) + setNew("g", "Sound")
                                                      + call("g.setVolume", {"50"})), 5);
    // Named for the side the pan turns to. It holds both channels, and both are checked.
    const auto left = renderAudio(soundObjectMovie(inClip + call("s.setPan", {"-100"})), 5);
    // A sound of another clip is left alone.
    const auto other = renderAudio(soundObjectMovie(attached() + call("s.start", {"0", "5"}) + setNew("o", "Sound", {"@mc"})
                                                    + call("o.setVolume", {"0"})), 5);
    const double loud = rms(channel(full, 0));
    // A sine of amplitude 12000 has an rms of about 8485. The check keeps the ratios below from
    // being taken against near silence.
    ASSERT_GT(loud, 5000);
    EXPECT_NEAR(rms(channel(half, 0)) / loud, 0.5, 0.01);
    // Half of the clip's volume times half of the movie's gives 0.5 × 0.5 = 0.25. This one is read
    // from the right channel, so the volume is seen to act there too.
    EXPECT_NEAR(rms(channel(quarter, 1)) / loud, 0.25, 0.01);
    EXPECT_NEAR(rms(channel(left, 0)) / loud, 1.0, 0.01);
    EXPECT_LT(rms(channel(left, 1)), 10);
    EXPECT_NEAR(rms(channel(other, 0)) / loud, 1.0, 0.01);
}

TEST(SoundObject, OnSoundCompleteComesOnTheMoviesClock)
{
    using namespace script;
    // Started on frame 1, the tenth of a second plays out with that frame; the
    // next frame hears that it is over.
    const QString script = attached() + QStringLiteral(
                               "push \"s\"\ngetVariable\npush \"onSoundComplete\"\n"
                               "function () {\npush \"complete \"\npush \"_root\"\ngetVariable\npush \"_currentframe\"\n"
                               "getMember\nadd2\ntrace\n")
                           + trace("s.position") + QStringLiteral("}\nsetMember\n") + call("s.start");
    // Rendered twice to show that the callback depends on the movie's frames and not on how fast
    // the machine runs: both runs must trace the same.
    QStringList first, second;
    renderAudio(soundObjectMovie(script), 4, &first);
    renderAudio(soundObjectMovie(script), 4, &second);
    // The position is read inside the handler, where it stands at the tone's full 100 ms.
    EXPECT_EQ(first, (QStringList{QStringLiteral("complete 2"), QStringLiteral("100")}));
    EXPECT_EQ(first, second);
}

}  // namespace
