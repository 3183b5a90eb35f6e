#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The small line files the lists keep (playlists and bookmark files): UTF-8,
// or GB18030 when a file is not valid UTF-8 (older files were written in it),
// with CR LF or LF line ends.
namespace text_file {

// Files larger than this are not read. No playlist or bookmark file comes near
// it; a wrong file picked by mistake (a movie, a device) must not be read whole.
inline constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

enum class ReadStatus {
    Read,        // the bytes are the file's
    Missing,     // there is no file at the path
    Unreadable,  // it exists but cannot be read (no permission, a folder, a device)
    TooLarge,    // it holds more than kMaxBytes
    NotText,     // it holds bytes no text file holds (a picture, a movie)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
    QString reason;  // why it was not read, for a message
};

// Reads the regular file at `path`, reserving only what it holds.
ReadResult Read(const QString& path);

// The bytes of the file at `path`; nothing when Read gives any other status than Read.
std::optional<QByteArray> ReadBytes(const QString& path);

// Whether `bytes` can be the text of a line file: no NUL byte, and valid UTF-8
// or GB18030.
bool IsText(const QByteArray& bytes);

// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else GB18030.
QString Decode(const QByteArray& bytes);

// The lines of `text` without their ends, as a line reader returns them: a last
// line without an end still counts, the end after the last line starts none.
QStringList SplitLines(const QString& text);

}  // namespace text_file
