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

// The bytes of the file at `path`; nothing when it cannot be opened or holds
// more than kMaxBytes.
std::optional<QByteArray> ReadBytes(const QString& path);

// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else GB18030.
QString Decode(const QByteArray& bytes);

// The lines of `text` without their ends, as a line reader returns them: a last
// line without an end still counts, the end after the last line starts none.
QStringList SplitLines(const QString& text);

}  // namespace text_file
