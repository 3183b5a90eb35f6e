// The bookmark file reader on fuzzed files, with a write-back check: the
// bookmarks read from a file are read again, unchanged, from what they write.

#include "fuzz/FuzzApplication.h"
#include "ui/bookmarks/BookmarkFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QString& scratchFile()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("movie~swf.txt"));
    return path;
}

std::vector<BookmarkRecord> readThrough(const QByteArray& bytes)
{
    QFile file(scratchFile());
    fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    file.write(bytes);
    file.close();
    return BookmarkFile::Read(scratchFile());
}

bool same(const BookmarkRecord& a, const BookmarkRecord& b)
{
    return a.title == b.title && a.frame == b.frame && a.id == b.id && a.jumpFrame == b.jumpFrame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto records = readThrough(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto reread = readThrough(BookmarkFile::Serialize(records));
    fuzz::require(reread.size() == records.size(), "every bookmark survives");
    for (size_t i = 0; i < records.size(); ++i)
        fuzz::require(same(reread[i], records[i]), "each bookmark reads back unchanged");
    return 0;
}
