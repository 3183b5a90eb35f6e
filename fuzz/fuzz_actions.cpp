// The ActionScript interpreter on fuzzed action bytes. The first byte picks
// the movie's SWF version (4 to 10), the rest is the body of a DoAction tag on
// the first frame of a two-frame movie with a clip on the stage. The movie
// starts, plays a few frames and paints, as the player does when it opens a
// movie. Scripts stop after a short time limit, so a fuzzed endless loop costs
// a fraction of a second instead of the player's fifteen.

#include "fuzz/FuzzApplication.h"
#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

using namespace SwfTagBuilder;

constexpr int kTicks = 3;
constexpr std::chrono::milliseconds kScriptTimeLimit{20};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QByteArray movieWith(uint8_t version, const QByteArray& actions)
{
    SwfShapeBuilder square;
    square.fill1(square.solidFill(Qt::red)).rect(0, 0, 400, 400);
    SwfWriter swf(64, 48, 12.0, version);
    swf.tag(square.tagCode(), square.body(1, 0, 400, 0, 400));
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}},
                                     {{PlaceObject2, placeObject2({.depth = 1, .matrix = QTransform::fromTranslate(200, 0), .move = true})}}}));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.tag(DoAction, actions);
    swf.showFrame();
    swf.showFrame();
    return swf.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv);
    // Scripts trace and the interpreter reports every stopped script: noise at this rate.
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto version = static_cast<uint8_t>(4 + data[0] % 7);
    const QByteArray actions(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    flash::ScriptedMovie movie(flash::ParseSwf(movieWith(version, actions)), QStringLiteral("fuzzed movie"));
    if (auto* interpreter = movie.interpreter()) {
        interpreter->setTraceSink([](const QString&) {});
        interpreter->setScriptTimeLimit(kScriptTimeLimit);
    }
    movie.running().start();
    for (int i = 0; i < kTicks; ++i)
        movie.running().tick();
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    movie.running().paint(painter, QTransform::fromScale(0.05, 0.05));
    return 0;
}
