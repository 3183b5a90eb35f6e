/*
 * Reads a whole text file under a size limit and turns its bytes into lines. Read checks the
 * opened descriptor, collects the bytes and refuses what is not text; Decode and SplitLines then
 * work on the bytes in memory. IsText and Decode try UTF-8 first and GB18030 second, and must keep
 * the same order so that bytes are accepted by the encoding they are later decoded with.
 */
#include "ui/playlist/TextFileLines.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text_file {

namespace {

ReadResult failed(ReadStatus status, const QString& reason)
{
    return {status, {}, reason};
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString tooLargeReason()
{
    return QStringLiteral("it is larger than %1 MiB").arg(kMaxBytes / (1024 * 1024));
}

// Reads `fd` to its end: the `expected` bytes its size announced, then whatever
// it grew by meanwhile, up to one chunk past the limit.
ReadResult readToEnd(int fd, qsizetype expected)
{
    QByteArray bytes(expected, Qt::Uninitialized);
    qsizetype filled = 0;
    // One read may return fewer bytes than asked, so it repeats until the buffer is full or the
    // file ends; EINTR means a signal interrupted the call and nothing was read.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(ReadStatus::Unreadable, systemReason(errno));
        if (got == 0)
            break;
        filled += got;
    }
    // If the file shrank after its size was taken, say 600 bytes came of 1000, the uninitialized
    // tail is cut off here.
    bytes.truncate(filled);
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(ReadStatus::Unreadable, systemReason(errno));
        if (got == 0)
            return {ReadStatus::Read, bytes, {}};
        bytes.append(chunk, got);
        // Tested after each chunk, so a file that keeps growing cannot fill the memory. Exactly
        // kMaxBytes is still accepted.
        if (bytes.size() > kMaxBytes)
            return failed(ReadStatus::TooLarge, tooLargeReason());
    }
}

}  // namespace

ReadResult Read(const QString& path)
{
    // Not blocking: a named pipe put where a playlist was expected must not hang the player.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int code = errno;
        return failed(code == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, systemReason(code));
    }
    struct stat info {};
    ReadResult result;
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        result = failed(ReadStatus::Unreadable, systemReason(errno));
    else if (S_ISDIR(info.st_mode))
        result = failed(ReadStatus::Unreadable, QStringLiteral("it is a folder"));
    else if (!S_ISREG(info.st_mode))
        result = failed(ReadStatus::Unreadable, QStringLiteral("it is not a regular file"));
    else if (info.st_size > kMaxBytes)
        result = failed(ReadStatus::TooLarge, tooLargeReason());
    else
        result = readToEnd(fd, static_cast<qsizetype>(info.st_size));
    ::close(fd);
    // The refusal carries no bytes, so callers get content with status Read alone.
    if (result.status == ReadStatus::Read && !IsText(result.bytes))
        return failed(ReadStatus::NotText, QStringLiteral("it is not a text file"));
    return result;
}

std::optional<QByteArray> ReadBytes(const QString& path)
{
    ReadResult result = Read(path);
    if (result.status != ReadStatus::Read)
        return std::nullopt;
    return std::move(result.bytes);
}

bool IsText(const QByteArray& bytes)
{
    // A zero byte is valid UTF-8, so the decoder would not object to it; it has to be looked for
    // separately.
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() returns a lazy result, and converting it to QString is what runs the decoder.
    // Without that, hasError() would have nothing to report.
    [[maybe_unused]] const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return true;
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid())
        return true;  // nothing to tell it by; Decode falls back to Latin-1
    [[maybe_unused]] const QString asGb18030 = gb18030.decode(bytes);
    return !gb18030.hasError();
}

QString Decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A fresh decoder, since the UTF-8 one has already recorded an error. Whether GB18030 exists
    // depends on how Qt was built, hence the validity test.
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid())
        return QString::fromLatin1(bytes);
    return gb18030.decode(bytes);
}

// "0\r\na\r\n" splits into "0\r", "a\r" and an empty piece; the last is dropped and the CRs are
// cut, giving "0" and "a". Blank lines in between are kept.
QStringList SplitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // A final line end closes the last line and does not begin another. Text without one keeps its
    // last line.
    if (text.endsWith(u'\n'))
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

}  // namespace text_file
