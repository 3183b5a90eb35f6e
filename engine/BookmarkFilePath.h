#pragma once

#include <QString>

// The bookmark file of a medium, in `tempPath`: the medium's path with "\", "/",
// ":" and "." turned into "~", and the extension ".bk" ("/m/intro.swf" keeps its
// bookmarks in "~m~intro~swf.bk"). That plain name is kept where it names one
// path only: "/" is the path's only separator, its one "." is in the file's own
// name, and it holds no "~". Any other path, and any path whose plain name
// passes the file-name limit of 255 bytes, adds a "." and a hash of the whole
// path (and is cut to fit), so that no two media share a file and none is
// refused by the file system.
QString BookmarkFilePathFor(const QString& tempPath, const QString& mediaPath);

// The file to read the bookmarks of `mediaPath` from: BookmarkFilePathFor, or,
// while that file does not exist, the file under the plain name that earlier
// versions used for every path, when it belongs to this medium. Such a file was
// shared by all the paths that give that plain name; it belongs to the one path
// the name reads back as when that file exists, else to whichever of them asks.
QString BookmarkFileToRead(const QString& tempPath, const QString& mediaPath);

// Whether `file` is the plain-named file that BookmarkFileToRead offers while
// `ownFile` does not exist yet: once the bookmarks are saved under `ownFile`,
// that file has done its part.
bool IsEarlierBookmarkFile(const QString& file, const QString& ownFile);
