/*
 * Sets up hostile disk conditions with real system calls, so that the kernel itself refuses the
 * access under test. The two guard types change thread or process state on construction and
 * restore it on destruction, so nested ones should end in reverse order. The writers rest on
 * Write() or a folder call and report failure as false, without removing what they already made.
 */
#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hostile_files {

namespace {

// Both capability numbers are below 32, so their bits lie in data[0].
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Version 3 sets are 64 bits wide and need two data structs; pid 0 means the calling thread.
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// If the probe file cannot be created this answers true, so Holds() turns false rather than
// claiming too much.
bool canReadUnreadableFile()
{
    char name[] = "/tmp/korvane-permission-probe-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        return true;
    ::close(fd);
    ::chmod(name, 0);
    const int probe = ::open(name, O_RDONLY);
    if (probe >= 0)
        ::close(probe);
    ::unlink(name);
    return probe >= 0;
}

}  // namespace

PermissionsApply::PermissionsApply()
{
    __user_cap_data_struct data[2]{};
    if (capabilities(data, false) && (data[0].effective & kOverrides) != 0) {
        data[0].effective &= ~kOverrides;
        m_dropped = capabilities(data, true);
    }
    // Measured even when nothing was dropped: for an ordinary user m_dropped stays false and
    // m_holds becomes true.
    m_holds = !canReadUnreadableFile();
}

PermissionsApply::~PermissionsApply()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2]{};
    if (capabilities(data, false)) {
        // capset refuses effective bits that are not permitted, hence the mask.
        data[0].effective |= kOverrides & data[0].permitted;
        capabilities(data, true);
    }
}

void GiveUpPermissionOverridesBeforeExec()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    // SIGXFSZ kills the process by default, so it is ignored before the limit drops.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Only the soft limit moves; the unchanged hard limit lets the destructor raise it again
    // without privilege.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool WriteUnreadable(const QString& path, const QByteArray& bytes)
{
    return Write(path, bytes) && QFile::setPermissions(path, {});
}

bool WriteOversized(const QString& path, const QByteArray& bytes, qint64 size)
{
    if (!Write(path, bytes))
        return false;
    QFile file(path);
    return file.resize(size);
}

bool MakeReadOnlyFolder(const QString& path)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
}

bool MakeWritable(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

bool MakeFolderInPlaceOfFile(const QString& path)
{
    return QDir().mkpath(path);
}

QByteArray BinaryGarbage()
{
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20);
    // 151 is odd, so 256 turns meet every byte value once: 7, 158, 53 and so on.
    for (int i = 0; i < 512; ++i)
        bytes.append(static_cast<char>((i * 151 + 7) & 0xFF));
    return bytes;
}

mode_t Mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace hostile_files
