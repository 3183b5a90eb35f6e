// CPU time to play one minute of a DVD title through the whole graph
// (navigation, decoding, pictures at their display size, sound to the
// output), beside mpv playing the same title in the same run. Run it with a
// sound server (scripts/with-sound-server.sh) so sound goes to its null sink.
#include "platform/dvd/DvdGraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kSeconds = 60;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The benchmark title, authored once into the build folder.
QString benchDisc()
{
    const QString disc = QStringLiteral(KORVANE_BINARY_DIR "/fixtures/dvd-bench/disc");
    if (!QFileInfo::exists(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
        QProcess::execute(QStringLiteral(KORVANE_SOURCE_DIR "/bench/author-bench-dvd.sh"),
                          {QStringLiteral(KORVANE_BINARY_DIR "/fixtures/dvd-bench")});
    return disc;
}

void BM_DvdGraphPlaysOneMinute(benchmark::State& state)
{
    const QString disc = benchDisc();
    for (auto _ : state) {
        dvd::DvdGraph graph;
        if (graph.RenderDvdVideoVolume(disc, nullptr) != dvd::S_OK) {
            state.SkipWithError("the benchmark disc does not play");
            return;
        }
        const double before = cpuSeconds(RUSAGE_SELF);
        graph.Run();
        QTimer::singleShot(kSeconds * 1000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        const double used = cpuSeconds(RUSAGE_SELF) - before;
        graph.Stop();
        state.SetIterationTime(used);
        state.counters["cpu_s"] = used;
        state.counters["pictures"] = double(graph.framesShown());
        state.counters["sound_device"] = graph.hasAudioDevice() ? 1 : 0;
    }
}

void BM_MpvPlaysOneMinute(benchmark::State& state)
{
    const QString disc = benchDisc();
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        state.SkipWithError("mpv is not installed");
        return;
    }
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        // "dvd://" is the disc's longest title, its only one here.
        const int status =
            QProcess::execute(mpv, {QStringLiteral("--really-quiet"), QStringLiteral("--no-config"),
                                    QStringLiteral("--vo=null"), QStringLiteral("--ao=pulse,alsa,null"),
                                    QStringLiteral("--length=%1").arg(kSeconds),
                                    QStringLiteral("--dvd-device=") + disc, QStringLiteral("dvd://")});
        const double used = cpuSeconds(RUSAGE_CHILDREN) - before;
        if (status != 0) {
            state.SkipWithError("mpv did not play the benchmark disc");
            return;
        }
        state.SetIterationTime(used);
        state.counters["cpu_s"] = used;
    }
}

BENCHMARK(BM_DvdGraphPlaysOneMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MpvPlaysOneMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
