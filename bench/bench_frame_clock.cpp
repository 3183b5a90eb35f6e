// How closely the movie's frame clock keeps its frame rate in wall time on
// the real timer and event loop: one second of 50 ticks, the time it took
// and the latest a tick came after its due time.

#include "platform/flash/player/FrameClock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

void BM_FrameClockFiftyTicksAt50PerSecond(benchmark::State& state)
{
    using Steady = std::chrono::steady_clock;
    double latestMs = 0;
    for (auto _ : state) {
        flash::FrameClock clock;
        QEventLoop loop;
        int ticks = 0;
        const Steady::time_point start = Steady::now();
        QObject::connect(&clock, &flash::FrameClock::tick, [&] {
            ++ticks;
            const auto due = start + std::chrono::milliseconds(20 * ticks);
            latestMs = std::max(latestMs, std::chrono::duration<double, std::milli>(Steady::now() - due).count());
            if (ticks == 50)
                loop.quit();
        });
        clock.start(50.0);
        loop.exec();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
    }
    state.counters["latest_tick_ms"] = latestMs;
}
BENCHMARK(BM_FrameClockFiftyTicksAt50PerSecond)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
