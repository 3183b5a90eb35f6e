// The bookmark file reader on fuzzed files, with a write-back check: the
// bookmarks read from a file are read again from what they write, in the same
// places, each column unchanged but for a carriage return inside a line, which
// is written as a space.

#include "fuzz/FuzzApplication.h"
#include "ui/bookmarks/BookmarkFile.h"

#include <cstddef>
#include <cstdint>

namespace {

QString asWritten(QString column)
{
    return column.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

bool readsBackAsWritten(const BookmarkRecord& reread, const BookmarkRecord& read)
{
    return reread.title == asWritten(read.title) && reread.frame == asWritten(read.frame)
           && reread.id == asWritten(read.id) && reread.jumpFrame == asWritten(read.jumpFrame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto records = BookmarkFile::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto reread = BookmarkFile::Parse(BookmarkFile::Serialize(records));
    fuzz::require(reread.size() == records.size(), "every bookmark survives");
    for (size_t i = 0; i < records.size(); ++i)
        fuzz::require(readsBackAsWritten(reread[i], records[i]), "each bookmark reads back as written");
    return 0;
}
