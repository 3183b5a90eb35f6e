/*
 * Turns bookmark records into a counted text file and back. Reading decodes the bytes, splits them
 * into lines and takes four lines per record; writing goes the other way and stores an empty list
 * as no file at all. Parse and Serialize depend on the same column order, so a change in one must
 * be made in the other.
 */
#include "ui/bookmarks/BookmarkFile.h"

#include "platform/shell/AtomicFile.h"
#include "ui/playlist/LeadingInteger.h"
#include "ui/playlist/TextFileLines.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace BookmarkFile {

namespace {

constexpr int kLinesPerRecord = 4;

// Titles are single lines; a line break would split the record in the file.
QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

}  // namespace

std::vector<BookmarkRecord> Read(const QString& path)
{
    const std::optional<QByteArray> bytes = text_file::ReadBytes(path);
    return bytes ? Parse(*bytes) : std::vector<BookmarkRecord>();
}

std::vector<BookmarkRecord> Parse(const QByteArray& bytes)
{
    const QStringList lines = text_file::SplitLines(text_file::Decode(bytes));
    if (lines.isEmpty())
        return {};

    const int count = LeadingInteger(lines[0]);
    std::vector<BookmarkRecord> records;
    qsizetype next = 1;
    // Both the stated count and the lines present bound the loop. With a count of 3 and 9 lines,
    // next runs 1, 5, 9, and 9 + 4 > 9 stops it after two records.
    for (int k = 0; k < count && next + kLinesPerRecord <= lines.size(); ++k) {
        records.push_back({lines[next], lines[next + 1], lines[next + 2], lines[next + 3]});
        next += kLinesPerRecord;
    }
    return records;
}

QByteArray Serialize(const std::vector<BookmarkRecord>& records)
{
    QString text = QString::number(records.size()) + QStringLiteral("\r\n");
    for (const BookmarkRecord& record : records)
        for (const QString* column : {&record.title, &record.frame, &record.id, &record.jumpFrame})
            text += OneLine(*column) + QStringLiteral("\r\n");
    return text.toUtf8();
}

bool Write(const QString& path, const std::vector<BookmarkRecord>& records, shell::FileError* error)
{
    if (!records.empty())
        return shell::WriteFileAtomically(path, Serialize(records), error);
    // ENOENT counts as success, so saving an empty list for a movie that never had bookmarks does
    // not fail.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return true;
    if (error)
        *error = {errno, QStringLiteral("cannot delete %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    return false;
}

}  // namespace BookmarkFile
