#include "ui/playlist/PlaylistFile.h"

#include "engine/CMediaClassifier.h"
#include "platform/shell/AtomicFile.h"
#include "ui/playlist/CColumnSorter.h"
#include "ui/playlist/CZadideListview.h"

#include <QFile>
#include <QStringDecoder>

namespace playlist_file {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

}  // namespace

bool IsLeftOut(const QString& path)
{
    return path.contains(QLatin1String("~PreView~")) || path.contains(u'\n') || path.contains(u'\r');
}

QByteArray Format(int currentIndex, const QStringList& paths)
{
    QByteArray bytes = QByteArray::number(currentIndex) + kLineEnd;
    for (const QString& path : paths) {
        if (!IsLeftOut(path))
            bytes += path.toUtf8() + kLineEnd;
    }
    return bytes;
}

QString Decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid())
        return QString::fromLatin1(bytes);
    return gb18030.decode(bytes);
}

Contents Parse(const QByteArray& bytes)
{
    Contents contents;
    const QString text = Decode(bytes);
    if (text.isEmpty())
        return contents;

    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();  // the line end of the last line starts no new line
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }

    contents.hasIndexLine = true;
    contents.currentIndex = LeadingInteger(lines.takeFirst());
    contents.paths = std::move(lines);
    return contents;
}

bool Write(const CZadideListview& view, const QString& path, int* currentIndex)
{
    const int current = view.FindCurrentItem();
    QStringList paths;
    const int count = view.RowCount();
    paths.reserve(count);
    for (int row = 0; row < count; ++row)
        paths.append(view.ItemPath(row));
    if (!shell::WriteFileAtomically(path, Format(current, paths)))
        return false;
    if (currentIndex)
        *currentIndex = current;
    return true;
}

bool Read(CZadideListview& view, const QString& path, int* currentIndex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const Contents contents = Parse(file.readAll());
    file.close();

    if (contents.hasIndexLine && currentIndex)
        *currentIndex = contents.currentIndex;
    const CMediaClassifier classifier;
    for (const QString& line : contents.paths) {
        const int kind = classifier.GetMediaKind(line);
        if (kind >= MEDIA_IMAGE && kind <= MEDIA_FLASH)
            view.AddFile(line, kind, -1);
    }
    return true;
}

}  // namespace playlist_file
