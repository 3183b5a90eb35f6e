/*
 * Adds paths from outside to the playlist in the order given, then plays the first one that leads
 * to a row. AddPath chooses between reading a playlist file, a drop and a folder scan. The row
 * counts before and after each path tell what was added, which relies on new rows going to the
 * end.
 */
#include "app/OpenPaths.h"

#include "ui/playlist/PlaylistFile.h"
#include "ui/playlist/CZadideListview.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Complain(const QString& text)
{
    std::fprintf(stderr, "korvane: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

bool IsPlaylistFile(const QFileInfo& file)
{
    return file.isFile() && file.fileName().endsWith(playlist_file::kExtension, Qt::CaseInsensitive);
}

int RowOf(const CZadideListview& playlist, const QString& path)
{
    // The text must match exactly, and the first of several equal rows wins.
    for (int row = 0; row < playlist.GetItemCount(); ++row) {
        if (playlist.ItemPath(row) == path)
            return row;
    }
    return -1;
}

// Adds what `path` holds at the end of the list; false when it is nothing the list takes.
bool AddPath(CZadideListview& playlist, const QString& path)
{
    const QFileInfo file(path);
    if (IsPlaylistFile(file)) {
        const playlist_file::Loaded loaded = playlist_file::Load(path);
        if (loaded.status != text_file::ReadStatus::Read) {
            Complain(QStringLiteral("cannot read the playlist '%1': %2")
                         .arg(QDir::toNativeSeparators(path), loaded.reason));
            return true;  // said already
        }
        playlist_file::AddTo(playlist, loaded.contents, nullptr);
        return true;
    }
    const int before = playlist.GetItemCount();
    playlist.DropFiles({path}, -1);
    // Only a fallback: if the drop already added rows, scanning the folder as well could list them
    // twice.
    if (playlist.GetItemCount() == before && file.isDir())
        playlist.AddDirectory(path);
    // An empty folder, or a file listed before, adds no row but still counts as taken, so no
    // complaint follows.
    return playlist.GetItemCount() > before || file.isDir() || RowOf(playlist, path) >= 0;
}

}  // namespace

void OpenPaths(CZadideListview& playlist, const QStringList& paths)
{
    int first = -1;
    for (const QString& path : paths) {
        const int before = playlist.GetItemCount();
        if (!AddPath(playlist, path))
            Complain(QStringLiteral("'%1' is not a movie Korvane plays").arg(QDir::toNativeSeparators(path)));
        // With 5 rows, a path that adds 3 gives 5, and one already listed in row 2 gives 2. A path
        // that gives -1 leaves the choice to the next.
        if (first < 0)
            first = playlist.GetItemCount() > before ? before : RowOf(playlist, path);
    }
    if (first >= 0)
        playlist.PlayItem(first);
}
