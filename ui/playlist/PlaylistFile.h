#pragma once

#include "ui/playlist/TextFileLines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class CZadideListview;
namespace shell { struct FileError; }

// The playlist file (".Km3u"): plain text, UTF-8, every line ended by CR LF.
// Line 1 is the index of the current row when the file was written ("%d", -1
// for none); every further line is the full path of one row, in row order.
// Rows whose path holds "~PreView~" are not written (the index still counts
// them), nor are rows whose path holds a line break, which the format cannot
// carry. Reading accepts LF or CR LF line ends, and reads a file that is not
// valid UTF-8 as GB18030, the encoding older playlists were written in.
namespace playlist_file {

inline const QString kFilter = QStringLiteral("Korvane Playlist Files |*.Km3u|");
inline const QString kExtension = QStringLiteral(".Km3u");
inline const QString kDefaultName = QStringLiteral("Korvane default playlist.Km3u");

// Whether a row with this path is left out of a written file.
bool IsLeftOut(const QString& path);

// The file's bytes for `paths` (rows in order, before leaving any out) and the
// current index.
QByteArray Format(int currentIndex, const QStringList& paths);

struct Contents {
    bool hasIndexLine = false;
    int currentIndex = 0;  // as atoi reads the first line
    QStringList paths;     // every further line, line ends removed
};
Contents Parse(const QByteArray& bytes);

// The playlist file at `path`, read and parsed. Any status but Read means the
// contents are empty: the file is missing, cannot be read, or is no playlist
// (too large, or not text).
struct Loaded {
    text_file::ReadStatus status = text_file::ReadStatus::Missing;
    QString reason;  // why it was not read
    Contents contents;
};
Loaded Load(const QString& path);

// Appends the images, sounds, videos and Flash movies of `contents` to `view`
// (a display name already listed is skipped). When the file had a first line,
// its index goes to *currentIndex.
void AddTo(CZadideListview& view, const Contents& contents, int* currentIndex);

// Writes the rows of `view` to `path`, replacing the file in one step. The
// current index written (the view's current row, or -1) goes to
// *currentIndex. Returns false, and changes nothing, when the file cannot be
// written (the reason in *error).
bool Write(const CZadideListview& view, const QString& path, int* currentIndex,
           shell::FileError* error = nullptr);

// Load and AddTo in one: returns false, and changes nothing, when the file is
// not read (missing, unreadable, or no playlist).
bool Read(CZadideListview& view, const QString& path, int* currentIndex);

}  // namespace playlist_file
