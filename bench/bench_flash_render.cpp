// Headless SWF renderer: frames per second at 1280 x 720 and 1920 x 1080 of a
// typical cartoon (550 x 400 at 24 fps: a few dozen shapes, gradients, a JPEG,
// text, walking sprites, a mask and a shape tween) and of a dense animation (60
// large translucent gradient blobs with outlines, all moving); and the time of
// long seeks in the dense movie's 5000 frames; the player widget's paints while
// it plays the cartoon; loading and seeking a movie that redefines a character
// a million times.

#include "platform/flash/FlashPlayer.h"
#include "platform/flash/player/FrameRenderer.h"
#include "platform/flash/StageFraming.h"
#include "platform/flash/render/BandRasterizer.h"
#include "platform/flash/render/StagePainter.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/SwfSampleMovies.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace SwfTagBuilder;

constexpr int kFrames = 5000;
constexpr int kObjects = 60;
constexpr int kTypicalFrames = 240;
constexpr int kDenseFramesPainted = 120;

// A blob of curved edges with a gradient fill and an outline.
QByteArray blob(uint16_t id, int seed)
{
    SwfShapeBuilder shape;
    const QGradientStops stops{{0.0, QColor::fromHsv(seed * 37 % 360, 200, 255)},
                               {1.0, QColor::fromHsv(seed * 53 % 360, 255, 120, 220)}};
    const int fill = seed % 2 ? shape.gradientFill(SwfShapeBuilder::Radial, QTransform::fromScale(0.08, 0.08), stops)
                              : shape.gradientFill(SwfShapeBuilder::Linear, QTransform::fromScale(0.08, 0.08), stops);
    const int line = shape.lineStyle(40, QColor(20, 20, 20));
    const int points = 12;
    auto radius = [&](int i) { return 900 + 500 * std::sin(i * 2.1 + seed); };
    shape.fill1(fill).line(line).moveTo(static_cast<int>(radius(0)), 0);
    for (int i = 0; i < points; ++i) {
        const double a0 = 2 * M_PI * i / points, a1 = 2 * M_PI * (i + 1) / points, am = (a0 + a1) / 2;
        const double r1 = radius((i + 1) % points), rc = radius(i) * 1.1;
        shape.curveTo(static_cast<int>(rc * std::cos(am)), static_cast<int>(rc * std::sin(am)),
                      static_cast<int>(r1 * std::cos(a1)), static_cast<int>(r1 * std::sin(a1)));
    }
    return shape.body(id, -1500, 1500, -1500, 1500);
}

QByteArray denseAnimation()
{
    SwfWriter swf(1280, 720, 24.0);
    swf.setBackground(250, 250, 240);
    for (int i = 0; i < kObjects; ++i)
        swf.tag(32, blob(static_cast<uint16_t>(i + 1), i));
    SwfShapeBuilder start, end;
    start.fill1(1).rect(0, 0, 4000, 4000);
    end.rect(20000, 8000, 2000, 6000);
    swf.tag(DefineMorphShape, SwfShapeBuilder::morphBody(200, {{QColor(255, 0, 0), QColor(0, 0, 255, 128)}}, start, end));
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kObjects; ++i) {
            const double t = frame * 0.02 + i;
            QTransform m;
            m.translate(12800 + 11000 * std::sin(t * 0.7), 7200 + 6000 * std::cos(t * 0.9));
            m.rotate(frame * 2.0 + i * 10);
            m.scale(1.0 + 0.5 * std::sin(t), 1.0 + 0.5 * std::sin(t));
            swf.tag(PlaceObject2, placeObject2({.depth = static_cast<uint16_t>(i + 1),
                                                .character = frame == 0 ? std::optional<uint16_t>(i + 1) : std::nullopt,
                                                .matrix = m, .move = frame != 0}));
        }
        swf.tag(PlaceObject2, placeObject2({.depth = 500, .character = frame == 0 ? std::optional<uint16_t>(200) : std::nullopt,
                                            .ratio = static_cast<uint16_t>((frame % 100) * 655), .move = frame != 0}));
        swf.showFrame();
    }
    return swf.bytes();
}

const std::shared_ptr<const flash::SwfMovie>& movie()
{
    static const auto parsed = flash::ParseSwf(denseAnimation());
    return parsed;
}

const std::shared_ptr<const flash::SwfMovie>& typicalMovie()
{
    static const auto parsed = flash::ParseSwf(SwfSampleMovies::cartoon(kTypicalFrames));
    return parsed;
}

// Steps through the movie from its first frame and paints every frame as the
// player paints it (letterbox, stage, vectors): with arguments width, height
// and bands, in that many bands on the pool (one: a single pool thread), or
// with no bands, through one painter on the calling thread. Each run paints
// the same frames (two loops of the cartoon, the first frames of the dense
// movie), so runs on a busy machine or of other commits compare.
void renderFrames(benchmark::State& state, const std::shared_ptr<const flash::SwfMovie>& swf)
{
    QImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), QImage::Format_ARGB32_Premultiplied);
    const QRectF stage(swf->header.stageTwips);
    const QTransform stageToView = flash::StageFraming().stageToView(stage, QSizeF(image.size()));
    auto renderer = flash::makeFrameRenderer(swf);
    const int frames = swf->frameCount();
    const int bandCount = state.range(2);
    const flash::BandRasterizer bands(bandCount);
    int frame = 0;
    for (auto _ : state) {
        renderer->showFrame(frame);
        if (bandCount > 0) {
            flash::StagePainter::paint(image, image.rect(), stage, swf->backgroundColor, stageToView, renderer.get(), bands);
        } else {
            QPainter painter(&image);
            flash::StagePainter::paint(painter, image.rect(), stage, swf->backgroundColor, stageToView, renderer.get());
        }
        frame = (frame + 1) % frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["movie_fps"] = swf->header.frameRate;
}

void BM_RenderTypical(benchmark::State& state)
{
    renderFrames(state, typicalMovie());
}
BENCHMARK(BM_RenderTypical)->ArgsProduct({{1280}, {720}, {0, 1, 2}})->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->ArgNames({"w", "h", "bands"})->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(2 * kTypicalFrames);

void BM_RenderDense(benchmark::State& state)
{
    renderFrames(state, movie());
}
BENCHMARK(BM_RenderDense)->ArgsProduct({{1280}, {720}, {0, 1, 2}})->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->ArgNames({"w", "h", "bands"})->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Iterations(kDenseFramesPainted);

// A jump from the end back to frame 4015: the nearest snapshot and fifteen frames played on.
void BM_BackwardSeek(benchmark::State& state)
{
    auto renderer = flash::makeFrameRenderer(movie());
    renderer->showFrame(kFrames - 1);
    for (auto _ : state) {
        renderer->showFrame(4015);
        state.PauseTiming();
        renderer->showFrame(kFrames - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackwardSeek)->Unit(benchmark::kMillisecond);

// The first jump to frame 4000 of a freshly loaded movie.
void BM_FirstSeek(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = flash::makeFrameRenderer(movie());
        renderer->showFrame(0);
        state.ResumeTiming();
        renderer->showFrame(4000);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSeek)->Unit(benchmark::kMillisecond);

// A compressed movie of under 1 MB that defines character 1 a million times
// over 1000 frames and shows it on each: loading it, and the first jump to its end.
QByteArray redefinitions()
{
    constexpr int kFrames = 1000;
    constexpr int kPerFrame = 1000;
    SwfWriter swf(100, 100);
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kPerFrame; ++i) {
            SwfShapeBuilder shape;
            shape.fill1(shape.solidFill(QColor(frame % 256, i % 256, 0))).rect(0, 0, 2000, 2000);
            swf.tag(32, shape.body(1, 0, 2000, 0, 2000));
        }
        swf.tag(RemoveObject2, removeObject2(1));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
        swf.showFrame();
    }
    return swf.bytes(SwfWriter::Compression::Zlib);
}

const QByteArray& redefinitionsMovie()
{
    static const QByteArray bytes = redefinitions();
    return bytes;
}

void BM_RedefinitionsLoad(benchmark::State& state)
{
    const QByteArray& bytes = redefinitionsMovie();
    for (auto _ : state) {
        const auto movie = flash::ParseSwf(bytes);
        auto renderer = flash::makeFrameRenderer(movie);
        benchmark::DoNotOptimize(renderer);
    }
    state.counters["file_kib"] = bytes.size() / 1024.0;
}
BENCHMARK(BM_RedefinitionsLoad)->Unit(benchmark::kMillisecond);

void BM_RedefinitionsSeekToEnd(benchmark::State& state)
{
    const auto movie = flash::ParseSwf(redefinitionsMovie());
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = flash::makeFrameRenderer(movie);
        renderer->showFrame(0);
        state.ResumeTiming();
        renderer->showFrame(movie->frameCount() - 1);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedefinitionsSeekToEnd)->Unit(benchmark::kMillisecond);

// The player widget at 800 x 600 stepping through the typical cartoon at 24 fps
// and painting each frame, as the playback test plays it: a paint should take
// a small part of the 41.7 ms a frame lasts.
void BM_PlayerPaint(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cartoon.swf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(SwfSampleMovies::cartoon(kTypicalFrames, 24.0));
    file.close();
    flash::FlashPlayer player;
    player.resize(800, 600);
    player.SetPlaying(false);
    player.SetMovie(path);
    QImage image(player.size(), QImage::Format_ARGB32_Premultiplied);
    long frame = 0;
    for (auto _ : state) {
        player.GotoFrame(frame);
        player.render(&image);
        frame = (frame + 1) % player.GetTotalFrames();
    }
}
BENCHMARK(BM_PlayerPaint)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A player widget showing its paints.
class CountingPlayer : public flash::FlashPlayer {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        flash::FlashPlayer::paintEvent(event);
        ++paints;
    }
};

// The player widget at 1280 x 720, shown, playing the dense animation in
// real time for 30 seconds (720 frames at 24 fps): the CPU time of the whole
// process (frame clock, timeline, painting on every thread, presenting) for
// each frame it shows.
void BM_PlayerPlaysDense(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dense.swf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(denseAnimation());
    file.close();
    CountingPlayer player;
    player.resize(1280, 720);
    player.show();
    player.SetMovie(path);
    for (auto _ : state) {
        const int shown = player.paints;
        while (player.paints == shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["shown_fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerPlaysDense)->Iterations(720)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
