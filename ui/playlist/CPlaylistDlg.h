#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

#include "ui/playlist/PlaylistFile.h"

class CZadideListview;
class IBookmarkList;
class QAbstractButton;
class QMenu;
class QPushButton;

// The playlist window: a modeless window beside the main window with the
// playlist view in its upper part and the bookmark list in its lower part, a
// row of buttons above (each but Loop opens one popup of menu 201) and the
// "Bookmark" button between the lists. It carries the playlist options and the
// playlist file commands, loads the default playlist at start-up and writes it
// when it is destroyed. The close box only hides it.
//
// Commands arrive at OnCommand: from its own buttons and menu, and as
// WM_COMMAND application messages forwarded by the main window and the video
// view. Ids this window does not handle go on to the playlist view.
class CPlaylistDlg : public QDialog {
    Q_OBJECT

public:
    explicit CPlaylistDlg(QWidget* owner = nullptr);
    // Writes the default playlist (SaveDefaultPlaylist).
    ~CPlaylistDlg() override;

    CZadideListview* PlaylistView() const { return m_playlistView; }
    // Where the view sends its play requests (the main window).
    void SetMainWindow(QObject* mainWindow);

    // Takes over `list` (a widget that also implements IBookmarkList, such as the
    // bookmark list view) and places it in the lower part of the window.
    // Replaces and deletes a list set before.
    void SetBookmarkList(QWidget* list);
    QWidget* BookmarkListWidget() const { return m_bookmarkListWidget; }
    // The bookmark list as IBookmarkList; null while there is none.
    IBookmarkList* BookmarkList() const;

    // The default playlist: currentPath + "/Korvane default playlist.Km3u"; empty
    // while there is no currentPath (nothing is then read or written).
    static QString DefaultPlaylistPath();
    // Loads the default playlist into the view; called once after creation. A
    // file there that cannot be read (no permission, too large, not text) is
    // reported once and never written over by SaveDefaultPlaylist.
    void LoadDefaultPlaylist();
    // Writes the default playlist: the rows when "Auto Save Playlist" is on,
    // else an empty playlist. Leaves the view as it is, so it may be called
    // any number of times (the program calls it when it is told to terminate).
    // A failure is reported once per cause; the file then keeps what it held.
    void SaveDefaultPlaylist();

    // Writes the view to the playlist file at `path`; nothing is reported.
    void SavePlaylist(const QString& path);
    // Appends the rows of the playlist file at `path`, then plays (with "Play
    // when loaded") or selects the saved current row; nothing is reported.
    void LoadPlaylist(const QString& path);
    // Replaces the rows with those of the chosen playlist files. Files that are
    // no playlist or cannot be read are reported and left out; when no file is
    // left, or nothing was chosen, the rows stay as they are.
    void OpenPlaylistDialog();
    void SavePlaylistAsDialog();
    void AddDirectoryDialog();
    // Plays row m_currentIndex, or asks the main window to stop when the list is empty.
    void PlaySavedItem();
    // The row index read from or written to the last playlist file.
    int CurrentIndex() const { return m_currentIndex; }

    // Carries out command `id`; false when neither this window nor its view knows it.
    bool OnCommand(int id);

    // Menu 201 and the window's buttons (by control id).
    QMenu* Menu() const { return m_menu; }
    QPushButton* Button(int id) const { return m_buttons.value(id); }
    // Shows the popup a button opens at `globalPos` (the option marks of the
    // "playlist" popup refreshed first); returns it, null for other buttons.
    QMenu* ShowButtonPopup(int buttonId, const QPoint& globalPos);

    void LayoutChildren();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool WritePlaylist(const QString& path, shell::FileError* error);
    // Adds the rows of a loaded playlist file, then plays or selects its current row.
    void AddLoaded(const playlist_file::Loaded& loaded);
    static QString CannotReadText(const QString& path, const QString& reason);
    void CreateButtons();
    // Gives the small buttons the largest font, up to the window's own, with
    // which their texts fit inside them (one font for the row of six).
    void FitButtonFonts();
    void OnButtonClicked(int id);
    void ToggleOption(int& option, int commandId);
    void RefreshOptionChecks();
    // The loop button looks pressed while Repeat is on, however it was switched.
    void ShowRepeatOnLoopButton();
    void OnLoopButton();
    void OnBookmarkButton();

    QMenu* m_menu = nullptr;
    CZadideListview* m_playlistView = nullptr;
    QPointer<QWidget> m_bookmarkListWidget;
    bool m_layoutReady = false;
    int m_currentIndex = 0;
    bool m_defaultPlaylistUnread = false;  // the default playlist exists but could not be read
    QHash<int, QPushButton*> m_buttons;
};
