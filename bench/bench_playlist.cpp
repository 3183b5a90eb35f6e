// Playlist operations on long lists: adding, loading, saving, sorting and
// removing at 100,000 rows, with the view shown as in the program.
#include "core/PlayerSettings.h"
#include "ui/playlist/CZadideListview.h"
#include "ui/playlist/PlaylistFile.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Gives the same list on every call, because the generator starts from a fixed seed, so separate
// runs work on equal data. The row index ends each file name, which keeps all paths distinct even
// where the folder and the random number repeat.
QStringList MoviePaths(int count)
{
    QStringList paths;
    paths.reserve(count);
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const unsigned folder = random() % 500;
        paths.append(QStringLiteral("/home/user/Movies/Folder %1/Movie %2 %3.swf")
                         .arg(folder).arg(random() % 1000000).arg(i));
    }
    return paths;
}

// The options the view reads (the defaults) and its "switching media" flag.
const PlayerSettings kSettings;
// Lives at namespace scope like kSettings, so both outlive every view that is built with them.
int switchingMedia = 0;

std::unique_ptr<CZadideListview> ShownView()
{
    auto view = std::make_unique<CZadideListview>(kSettings, switchingMedia);
    view->resize(320, 400);
    // Handling the events of showing the empty view here keeps that work out of the measurements:
    // the benchmarks call this before their loop or while timing is paused.
    view->show();
    QApplication::processEvents();
    return view;
}

void Fill(CZadideListview& view, const QStringList& paths)
{
    for (const QString& path : paths)
        view.AddFile(path, 3);
}

// Every iteration fills a new, empty view. The timed part also runs the event loop once, so work
// that adding rows leaves queued as events counts too.
void BM_AddFiles(benchmark::State& state)
{
    const QStringList paths = MoviePaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = ShownView();
        state.ResumeTiming();
        Fill(*view, paths);
        QApplication::processEvents();
        state.PauseTiming();
        // Destroyed by hand while timing is paused; left to the end of the loop body, the teardown
        // of the full list would run after ResumeTiming and be measured.
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadPlaylist(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("long.Km3u");
    {
        // The inner scope matters: its end destroys the QFile, which flushes and closes it before
        // the loop reads the file by name.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(playlist_file::Format(0, MoviePaths(static_cast<int>(state.range(0)))));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto view = ShownView();
        state.ResumeTiming();
        int currentIndex = -1;
        playlist_file::Read(*view, file, &currentIndex);
        QApplication::processEvents();
        benchmark::DoNotOptimize(currentIndex);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One filled view serves all iterations, and only the Write call is inside the timed loop.
void BM_SavePlaylist(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("long.Km3u");
    auto view = ShownView();
    Fill(*view, MoviePaths(static_cast<int>(state.range(0))));
    // With 100,000 rows this passes 99,999, the zero-based index of the last one.
    view->PlayItem(static_cast<int>(state.range(0)) - 1);
    for (auto _ : state) {
        int currentIndex = -1;
        playlist_file::Write(*view, file, &currentIndex);
        benchmark::DoNotOptimize(currentIndex);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The list is filled once, so only the first iteration sorts the random order; later ones start
// from the order the previous sort left. A row is selected beforehand, which BM_SortByFolder does
// not do.
void BM_SortByName(benchmark::State& state)
{
    auto view = ShownView();
    Fill(*view, MoviePaths(static_cast<int>(state.range(0))));
    view->SelectItem(10);
    for (auto _ : state) {
        view->SortByColumn(CZadideListview::COLUMN_NAME, false);  // alternates direction
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The paths fall into 500 folders, so at 100,000 rows about 200 share each folder.
void BM_SortByFolder(benchmark::State& state)
{
    auto view = ShownView();
    Fill(*view, MoviePaths(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        view->SortByColumn(CZadideListview::COLUMN_PATH, false);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Removal uses up the list, so each iteration builds, fills and selects anew with timing paused.
void BM_RemoveEveryOtherRow(benchmark::State& state)
{
    const QStringList paths = MoviePaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = ShownView();
        Fill(*view, paths);
        QItemSelection everyOther;
        // Each even row becomes a range of its own over columns 0 to 2: 100,000 rows give 50,000
        // separate ranges. They are gathered first and handed to the selection model in a single
        // call.
        for (int row = 0; row < view->RowCount(); row += 2)
            everyOther.select(view->model()->index(row, 0), view->model()->index(row, 2));
        view->selectionModel()->select(everyOther, QItemSelectionModel::Select);
        state.ResumeTiming();
        view->RemoveSelected();
        QApplication::processEvents();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    // The rate counts all rows of the list, not just the half that is removed.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_AddFiles)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaylist)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlaylist)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByFolder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveEveryOtherRow)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which is when Qt picks its platform plugin. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the flags it knows out of argv, so anything left over ends the run with
    // 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
