#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>
#include <sys/types.h>

// Writers of the files and folders a person's disk can hold that the player
// must survive: unreadable files, oversized ones, read-only folders, a folder
// where a file should be, binary garbage where a text file should be.
namespace hostile_files {

// Permission bits stop a test only when the process cannot override them. For
// as long as it lives, this takes the file-access overrides (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) out of the calling thread's effective capabilities, so a
// test run by root meets "Permission denied" as anyone else would.
class PermissionsApply {
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

    // False when the overrides could not be given up; permission tests then prove nothing.
    bool Holds() const { return m_holds; }

private:
    bool m_dropped = false;
    bool m_holds = false;
};

// For a child process between fork and exec: takes the file-access overrides
// out of its capability bounding set, so that the program it runs meets
// permission bits even when started by root.
void GiveUpPermissionOverridesBeforeExec();

// Makes writes past `bytes` fail with EFBIG for as long as it lives, the way a
// full disk makes them fail part-way (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// Writes `bytes` to `path`, replacing it; false when that fails.
bool Write(const QString& path, const QByteArray& bytes);
// Writes `bytes`, then takes every permission away (mode 0000).
bool WriteUnreadable(const QString& path, const QByteArray& bytes);
// Writes `bytes`, then makes the file `size` bytes long without writing them (sparse).
bool WriteOversized(const QString& path, const QByteArray& bytes, qint64 size);
// A folder whose entries cannot be changed (mode 0555); MakeWritable gives them back.
bool MakeReadOnlyFolder(const QString& path);
bool MakeWritable(const QString& path);
// A folder named `path` where the program expects a file.
bool MakeFolderInPlaceOfFile(const QString& path);
// A picture's first bytes: NUL bytes and sequences no text encoding holds.
QByteArray BinaryGarbage();
// The permission bits of the file at `path` (symbolic links followed).
mode_t Mode(const QString& path);

}  // namespace hostile_files
