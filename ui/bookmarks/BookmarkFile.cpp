#include "ui/bookmarks/BookmarkFile.h"

#include "platform/shell/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace BookmarkFile {

namespace {

constexpr int kLinesPerRecord = 4;

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    return gb18030.isValid() ? gb18030(bytes) : QString::fromLatin1(bytes);
}

// The file's lines, as a line reader returns them: a last line without an end
// still counts, the end after the last line adds none.
QStringList SplitLines(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// Titles are single lines; a line break would split the record in the file.
QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

}  // namespace

int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r'))))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

std::vector<BookmarkRecord> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = SplitLines(DecodeText(file.readAll()));
    if (lines.isEmpty())
        return {};

    const int count = LeadingNumber(lines[0]);
    std::vector<BookmarkRecord> records;
    qsizetype next = 1;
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

bool Write(const QString& path, const std::vector<BookmarkRecord>& records)
{
    if (records.empty())
        return !QFile::exists(path) || QFile::remove(path);
    return shell::WriteFileAtomically(path, Serialize(records));
}

}  // namespace BookmarkFile
