// Scripted movies: frames a second of a script-heavy movie played at full
// speed (as swfrender --run plays it), and a jump back in a long scripted movie.

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace SwfTagBuilder;

// Every frame: two thousand objects made, each passed to a function that
// sets two members and adds them up, and a clip moved by script.
const char* const kBusyFrame = R"(
function2 work regs=3 flags=0 (1:o) {
push r:1, "x", 3
setMember
push r:1, "y", 4
setMember
push r:1, "x"
getMember
push r:1, "y"
getMember
add2
return
}
push "i", 0
setVariable
loop:
push 0
initObject
push 1, "work"
callFunction
pop
push "i", "i"
getVariable
increment
setVariable
push "i"
getVariable
push 2000
less2
if loop
push "box"
getVariable
push "_x", "i"
getVariable
push 100
modulo
setMember
)";

std::shared_ptr<const flash::SwfMovie> scriptHeavyMovie()
{
    SwfWriter swf(550, 400, 24.0, 7);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(QColor(200, 40, 40))).rect(0, 0, 400, 400);
    swf.tag(shape.tagCode(), shape.body(1, 0, 400, 0, 400));
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}}}));
    QByteArray place;
    place.append(static_cast<char>(0x22));
    place.append('\1');
    place.append('\0');
    place.append('\2');
    place.append('\0');
    place.append("box");
    place.append('\0');
    swf.tag(PlaceObject2, place);
    const QByteArray busy = assembleActions(kBusyFrame);
    for (int frame = 0; frame < 24; ++frame) {
        swf.tag(12, busy);
        swf.showFrame();
    }
    return flash::ParseSwf(swf.bytes());
}

void BM_RunScriptHeavy(benchmark::State& state)
{
    flash::ScriptedMovie movie(scriptHeavyMovie(), QStringLiteral("bench"));
    movie.running().start();
    for (auto _ : state)
        movie.running().tick();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunScriptHeavy)->Unit(benchmark::kMillisecond)->MinTime(3.0);

constexpr int kFrames = 5000;

// 5,000 frames, each with a frame script and a placement that moves; a clip
// that plays by itself on depth 2 and comes anew every 100 frames.
std::shared_ptr<const flash::SwfMovie> longScriptedMovie()
{
    SwfWriter swf(550, 400, 24.0, 7);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(QColor(40, 40, 200))).rect(0, 0, 400, 400);
    swf.tag(shape.tagCode(), shape.body(1, 0, 400, 0, 400));
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}}, {}, {}}));
    const QByteArray script = assembleActions("push \"n\", \"n\"\ngetVariable\nincrement\nsetVariable");
    for (int frame = 0; frame < kFrames; ++frame) {
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = frame == 0 ? std::optional<uint16_t>(1) : std::nullopt,
                                            .matrix = QTransform::fromTranslate(frame % 500, 0), .move = frame != 0}));
        if (frame % 100 == 0)
            swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 2}));
        swf.tag(12, script);
        swf.showFrame();
    }
    return flash::ParseSwf(swf.bytes());
}

// The control's GotoFrame from the last frame back to frame 4015.
void BM_ScriptedBackwardGoto(benchmark::State& state)
{
    flash::ScriptedMovie movie(longScriptedMovie(), QStringLiteral("bench"));
    flash::RunningMovie& running = movie.running();
    running.start();
    running.gotoRootFrame(kFrames - 1);
    for (auto _ : state) {
        running.gotoRootFrame(4015);
        state.PauseTiming();
        running.gotoRootFrame(kFrames - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptedBackwardGoto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
