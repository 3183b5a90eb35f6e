#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// Replaces the file at `path` with `data` so that a crash or a full disk leaves
// either the old file or the new one, never a mix: the data goes to a temporary
// file beside it, is flushed to the disk, and is renamed over the old one.
// Returns false (and an explanation in `error`) when the file was not replaced.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace shell
