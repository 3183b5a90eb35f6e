// The playlist file reader on fuzzed files, with a write-back check: the
// current index and every row a playlist file can carry survive a write and
// a second read.

#include "fuzz/FuzzApplication.h"
#include "ui/playlist/PlaylistFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto contents = playlist_file::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const int index = contents.hasIndexLine ? contents.currentIndex : -1;
    const auto reread = playlist_file::Parse(playlist_file::Format(index, contents.paths));
    QStringList kept;
    for (const QString& path : contents.paths)
        if (!playlist_file::IsLeftOut(path))
            kept << path;
    fuzz::require(reread.hasIndexLine, "a written playlist has its index line");
    fuzz::require(reread.currentIndex == index, "the current index survives");
    fuzz::require(reread.paths == kept, "the rows survive in order");
    return 0;
}
