#pragma once

#include "platform/flash/FlashPlayer.h"

#include <QPointer>

#include <memory>

class CMediaPlayer;
class IBookmarkList;
class MediaPlayerSlot;
class QMenu;
struct PlayerSettings;

// The Flash control as the player hosts it: the movie surface, its right-click
// menu (menu 181 with the bookmark titles) and the routing of that menu's commands.
class CShockwaveflash1 : public flash::FlashPlayer {
    Q_OBJECT

public:
    // `settings` check the playlist options of the menu; `player` gives its DVD part.
    CShockwaveflash1(const PlayerSettings& settings, const MediaPlayerSlot& player,
                     QWidget* parent = nullptr);
    ~CShockwaveflash1() override;

    // Receivers of the routed commands; any of them may be null.
    void SetMainWindow(QObject* mainWindow) { m_pMainWnd = mainWindow; }
    void SetPlaylistWindow(QObject* playlistWindow) { m_pPlaylistWnd = playlistWindow; }
    void SetBookmarkList(IBookmarkList* bookmarks) { m_pBookmarkList = bookmarks; }

    // Builds the context menu afresh (check marks from the settings, one item per
    // bookmark, the DVD menu while a DVD is open) and returns it; owned by the control.
    QMenu* BuildContextMenu();
    // Shows the context menu at `globalPos` and routes the chosen command.
    void OnRButtonDown(const QPoint& globalPos);
    // Routes one command; returns true when it went somewhere.
    bool OnCommand(int id, qintptr lParam = 0);

    // Commands the main window carries out, and those of the playlist window.
    static bool IsPlayerCommand(int id);
    static bool IsPlaylistCommand(int id);

    // Menu 181 as the player shows it, here and in the video view: the playlist
    // options checked from the settings, "TopWindow" checked while the window of
    // `owner` stays on top, the DVD menu at its end while `player` (which may be
    // null) has a DVD open.
    static QMenu* CreatePlayerPopupMenu(const PlayerSettings& settings, CMediaPlayer* player,
                                        const QWidget* owner = nullptr);
    // Routes a command of that menu: player commands to `mainWindow`, playlist
    // commands to `playlistWindow`, anything else to the DVD menus while `player`
    // has a DVD open. True when the command went somewhere.
    static bool RoutePopupCommand(int id, qintptr lParam, QObject* mainWindow,
                                  QObject* playlistWindow, CMediaPlayer* player);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AddBookmarkItems(QMenu* pop);
    // The frame as shown, at the shown size, into the capture folder of the settings.
    void SaveFrameAsImage();

    const PlayerSettings& m_settings;
    const MediaPlayerSlot& m_player;
    std::unique_ptr<QMenu> m_pContextMenu;
    QPointer<QObject> m_pMainWnd;
    QPointer<QObject> m_pPlaylistWnd;
    IBookmarkList* m_pBookmarkList = nullptr;
};
