#pragma once

#include <QString>

namespace shell {

// Where the lock file `name` lives: $XDG_RUNTIME_DIR, or the temporary folder.
QString InstanceFilePath(const QString& name);

// Marks a running instance of the program: an advisory lock on a file of the
// given name in $XDG_RUNTIME_DIR (or the temporary folder). The kernel drops
// the lock when the process ends, however it ends.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when another process holds the lock of this name.
    bool AlreadyExists() const { return m_alreadyExists; }
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_alreadyExists = false;
};

}  // namespace shell
