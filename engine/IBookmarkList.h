#pragma once

#include <QString>

// What the media player and the Flash control's menu need of the bookmark list
// of the current movie. The list itself is a widget of the playlist window.
class IBookmarkList {
public:
    virtual ~IBookmarkList() = default;

    // Replaces the rows with the bookmarks stored in the file at `path`.
    virtual void LoadBookmarks(const QString& path) = 0;
    // Writes the rows to `path`; an empty list deletes the file instead.
    virtual void SaveBookmarks(const QString& path) = 0;
    virtual void RemoveAllBookmarks() = 0;
    virtual int BookmarkCount() const = 0;
    // Empty when `index` is not a row.
    virtual QString BookmarkTitle(int index) const = 0;
    // Jumps the playing movie to the frame of bookmark `index`.
    virtual void GoToBookmark(int index) = 0;
    // Asks for a title and adds a bookmark at the current frame.
    virtual void AddBookmarkInteractive() = 0;
    // Deletes the selected bookmark, if any.
    virtual void DeleteSelectedBookmark() = 0;
};
