#include "platform/shell/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// The longest file name most Linux file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;
const QByteArray kTemporaryMark = QByteArrayLiteral(".korvane-");
const QByteArray kRandomPart = QByteArrayLiteral("XXXXXX");

bool fail(FileError* error, const QString& what)
{
    const int code = errno;
    if (error) {
        error->code = code;
        error->message = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(code)));
    }
    return false;
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The file a chain of symbolic links at `path` ends in (the path itself when it
// is no link); nothing, with errno ELOOP, for a chain that does not end.
std::optional<QByteArray> followLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length < 0)
            return path;  // not a link, or nothing there yet
        QByteArray next(target, length);
        path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
    }
    errno = ELOOP;
    return std::nullopt;
}

// The permissions a newly created file gets from this process: 0666 less the umask.
mode_t newFileMode()
{
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned int value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// Temporary files of `name` are hidden, carry a mark of their own and still fit
// the file-name limit when `name` itself is as long as it may be.
QByteArray temporaryPrefix(const QByteArray& name)
{
    const qsizetype room = kMaxNameBytes - 1 - kTemporaryMark.size() - kRandomPart.size();
    return '.' + name.left(room) + kTemporaryMark;
}

bool isTemporaryOf(const char* entry, const QByteArray& prefix)
{
    const size_t length = std::strlen(entry);
    if (length != static_cast<size_t>(prefix.size() + kRandomPart.size())
        || std::strncmp(entry, prefix.constData(), static_cast<size_t>(prefix.size())) != 0)
        return false;
    for (const char* c = entry + prefix.size(); *c; ++c) {
        const bool alphanumeric = (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z');
        if (!alphanumeric)
            return false;
    }
    return true;
}

// Removes temporaries of an earlier write that never finished (the program was
// killed). A write in progress holds a lock on its temporary, so it is left alone.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, prefix))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data, FileError* error)
{
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    if (!target)
        return fail(error, QStringLiteral("cannot follow the links to %1").arg(path));
    struct stat old {};
    const bool replacing = ::stat(target->constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return fail(error, QStringLiteral("cannot replace %1").arg(path));
    }

    const QByteArray folder = folderOf(*target);
    const QByteArray prefix = temporaryPrefix(target->mid(target->lastIndexOf('/') + 1));
    removeStaleTemporaries(folder, prefix);
    QByteArray tempName = folder + '/' + prefix + kRandomPart;
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create a temporary file beside %1").arg(path));
    ::flock(fd, LOCK_EX);
    // A failed chmod leaves mkostemp's 0600: never more open than asked.
    ::fchmod(fd, replacing ? (old.st_mode & 07777) : newFileMode());

    // The lock is held until the temporary is gone (renamed or removed).
    auto abandon = [&](const QString& what) {
        const int code = errno;
        ::unlink(tempName.constData());
        ::close(fd);
        errno = code;
        return fail(error, what);
    };
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot write %1").arg(path));
    if (::rename(tempName.constData(), target->constData()) != 0)
        return abandon(QStringLiteral("cannot replace %1").arg(path));
    ::close(fd);
    syncFolder(folder);
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    FileError failure;
    const bool written = WriteFileAtomically(path, data, &failure);
    if (!written && error)
        *error = failure.message;
    return written;
}

}  // namespace shell
