#pragma once

// What the main window asks of the playlist view besides its messages
// (WM_PLAYLIST_NAVIGATE goes to the view as a message).
class IPlaylistView {
public:
    virtual ~IPlaylistView() = default;

    // Plays the first selected item, or the first item when none is selected;
    // an empty list does nothing. The request comes back as WM_PLAY_REQUEST.
    virtual void PlayFirstSelected() = 0;
    // Empties the list without a play request.
    virtual void DeleteAllRows() = 0;
    virtual int GetItemCount() const = 0;
    // Lets the user choose files and appends them.
    virtual void AddFilesDialog() = 0;
    // Lets the user choose files; when some that can be played were chosen they
    // replace the rows and the answer is true. Cancel leaves the rows as they are.
    virtual bool ReplaceWithFilesDialog() = 0;
    // Requests playback of item `index` (WM_PLAY_REQUEST back to the main window).
    virtual void PlayItem(int index) = 0;
};
