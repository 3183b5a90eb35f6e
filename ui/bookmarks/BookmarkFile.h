#pragma once

#include <QString>

#include <vector>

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

// Replaces the file at `path` with `records`, or deletes it when there are none.
// Returns false when the file could not be written or deleted.
bool Write(const QString& path, const std::vector<BookmarkRecord>& records);

// The file's text for `records`.
QByteArray Serialize(const std::vector<BookmarkRecord>& records);

}  // namespace BookmarkFile
