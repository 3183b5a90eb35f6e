#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// Why a file could not be written: the system's error number and a sentence
// naming the file and the step that failed.
struct FileError {
    int code = 0;
    QString message;
};

// Replaces the file at `path` with `data` so that a crash or a full disk leaves
// either the old file or the new one, never a mix: the data goes to a temporary
// file beside it, is flushed to the disk, and is renamed over the old one.
//
// A symbolic link at `path` is followed: its target is replaced and the link
// stays. The new file keeps the permissions of the one it replaces (a new file
// gets those the process's umask allows). Temporary files that an earlier
// interrupted write of the same file left behind are removed.
// Returns false (and the reason in `error`) when the file was not replaced.
bool WriteFileAtomically(const QString& path, const QByteArray& data, FileError* error);
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace shell
