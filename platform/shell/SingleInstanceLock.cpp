/*
 * The constructor opens the lock file and tries a non-blocking flock on it. The lock lives as long
 * as the descriptor, so the destructor gives it up by closing.
 */
#include "platform/shell/SingleInstanceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

namespace {

QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

}  // namespace

QString InstanceFilePath(const QString& name)
{
    return lockFolder() + QLatin1Char('/') + name;
}

SingleInstanceLock::SingleInstanceLock(const QString& name) : m_path(InstanceFilePath(name))
{
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;  // No lock can be taken: run as the only instance rather than refuse to start.
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Read errno before close can overwrite it. EWOULDBLOCK means another holder; after other
        // failures the flag stays false and the program runs on without a lock.
        m_alreadyExists = errno == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
    }
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace shell
