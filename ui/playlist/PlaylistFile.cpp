/*
 * Turns playlist rows into file bytes and back, with the view touched at the two ends. Saving
 * takes the paths from the view, formats them and hands the bytes to the atomic writer. Loading
 * reads and parses into plain data first, so Read can give up on a failed status before any row is
 * added.
 */
#include "ui/playlist/PlaylistFile.h"

#include "engine/CMediaClassifier.h"
#include "platform/shell/AtomicFile.h"
#include "ui/playlist/CZadideListview.h"
#include "ui/playlist/LeadingInteger.h"
#include "ui/playlist/TextFileLines.h"

namespace playlist_file {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

}  // namespace

// A path holding a line break would come back as two rows, so it is refused whole.
bool IsLeftOut(const QString& path)
{
    return path.contains(QLatin1String("~PreView~")) || path.contains(u'\n') || path.contains(u'\r');
}

// For index 0 and the one path "/m/a.swf" the bytes are "0\r\n/m/a.swf\r\n"; with no paths, just
// the index line.
QByteArray Format(int currentIndex, const QStringList& paths)
{
    QByteArray bytes = QByteArray::number(currentIndex) + kLineEnd;
    for (const QString& path : paths) {
        if (!IsLeftOut(path))
            bytes += path.toUtf8() + kLineEnd;
    }
    return bytes;
}

Contents Parse(const QByteArray& bytes)
{
    Contents contents;
    QStringList lines = text_file::SplitLines(text_file::Decode(bytes));
    // An empty file leaves hasIndexLine false, which makes AddTo keep the caller's index instead
    // of storing 0.
    if (lines.isEmpty())
        return contents;
    contents.hasIndexLine = true;
    // takeFirst also removes the index line, so what remains is paths alone.
    contents.currentIndex = LeadingInteger(lines.takeFirst());
    contents.paths = std::move(lines);
    return contents;
}

bool Write(const CZadideListview& view, const QString& path, int* currentIndex, shell::FileError* error)
{
    const int current = view.FindCurrentItem();
    QStringList paths;
    const int count = view.RowCount();
    paths.reserve(count);
    for (int row = 0; row < count; ++row)
        paths.append(view.ItemPath(row));
    if (!shell::WriteFileAtomically(path, Format(current, paths), error))
        return false;
    // Set after the write succeeded, so a failed save leaves the caller's index as it was.
    if (currentIndex)
        *currentIndex = current;
    return true;
}

Loaded Load(const QString& path)
{
    text_file::ReadResult read = text_file::Read(path);
    Loaded loaded{read.status, read.reason, {}};
    if (read.status == text_file::ReadStatus::Read)
        loaded.contents = Parse(read.bytes);
    return loaded;
}

void AddTo(CZadideListview& view, const Contents& contents, int* currentIndex)
{
    if (contents.hasIndexLine && currentIndex)
        *currentIndex = contents.currentIndex;
    const CMediaClassifier classifier;
    for (const QString& line : contents.paths) {
        // The kind is worked out anew from each line, since the file stores paths alone.
        const int kind = classifier.GetMediaKind(line);
        if (kind >= MEDIA_IMAGE && kind <= MEDIA_FLASH)
            view.AddFile(line, kind, -1);
    }
}

bool Read(CZadideListview& view, const QString& path, int* currentIndex)
{
    const Loaded loaded = Load(path);
    if (loaded.status != text_file::ReadStatus::Read)
        return false;
    AddTo(view, loaded.contents, currentIndex);
    return true;
}

}  // namespace playlist_file
