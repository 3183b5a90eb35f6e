#pragma once

#include <QString>

// The bookmark file of a medium: in `tempPath`, named after the medium's path
// with "\", "/", ":" and "." turned into "~", and the extension ".bk".
QString BookmarkFilePathFor(const QString& tempPath, const QString& mediaPath);
