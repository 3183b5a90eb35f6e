#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace shell { struct FileError; }

// One bookmark as its file holds it: the texts of the list's four columns.
struct BookmarkRecord {
    QString title;
    QString frame;      // shown
    QString id;
    QString jumpFrame;  // read by jumps
};

// The bookmark file of one medium: the count on the first line, then four lines
// per bookmark (title, frame, id, frame). Written in UTF-8 with CR LF line ends;
// read with either line end, and as GB18030 when the file is not valid UTF-8.
namespace BookmarkFile {

// The bookmarks of the file at `path`. A missing, unreadable or oversized file
// has none; a file that ends early gives the complete groups before its end,
// never more than the count of its first line.
std::vector<BookmarkRecord> Read(const QString& path);

// The bookmarks of a file's bytes, read as Read reads them.
std::vector<BookmarkRecord> Parse(const QByteArray& bytes);

// Replaces the file at `path` with `records`, or deletes it when there are none.
// Returns false (the reason in *error) when the file could not be written or deleted.
bool Write(const QString& path, const std::vector<BookmarkRecord>& records, shell::FileError* error = nullptr);

// The file's text for `records`.
QByteArray Serialize(const std::vector<BookmarkRecord>& records);

}  // namespace BookmarkFile
