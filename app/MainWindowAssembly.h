#pragma once

#include "ui/main/CTrayIcon.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CBookmarkListview;
class CMasterVolume;
class CPlayerDlg;
class CPlaylistDlg;
class MainMenuBar;
class QMenu;
struct PlayerSession;

// Puts the main window together with the parts around it, in the order the
// window initialises: the start-up version check, the master volume, the
// playlist window with its playlist view and bookmark list, the menu bar, the
// tray and its menu, the default playlist. Afterwards it carries out the main
// window's commands that belong to those parts: the about box, "Upgrade...",
// the tray's "Show" and "Close", hiding to the tray when minimised, and the
// tray icon's animation. Lives as long as the window runs.
class MainWindowAssembly : public QObject {
    Q_OBJECT

public:
    // What a caller may supply instead of the program's own parts; empty
    // members take the desktop's mixer and notification area.
    struct Parts {
        std::function<std::unique_ptr<CMasterVolume>()> masterVolume;
        std::unique_ptr<CTrayIcon::Backend> trayBackend;
    };

    // `window` was made with the pieces of `session`; the parts around it get theirs.
    MainWindowAssembly(CPlayerDlg& window, PlayerSession& session);
    MainWindowAssembly(CPlayerDlg& window, PlayerSession& session, Parts parts);
    ~MainWindowAssembly() override;

    // Builds the window. False when the start-up check found a new version the
    // user chose to download: the window has then shut down and must not run.
    bool Assemble();

    CPlaylistDlg* PlaylistWindow() const;
    CBookmarkListview* BookmarkList() const;
    MainMenuBar* MenuBar() const;
    QMenu* TrayMenu() const;
    CTrayIcon* Tray() const { return m_tray.get(); }

private:
    void AttachMasterVolume();
    void AttachPlaylistWindow();
    void AttachMenus();
    void AttachTray();
    void OnCommand(int id);
    void ShowAboutBox();
    void RunUpgrade();
    bool HideToTray();

    CPlayerDlg& m_window;
    PlayerSession& m_session;
    Parts m_parts;
    QPointer<CPlaylistDlg> m_playlistWindow;
    QPointer<CBookmarkListview> m_bookmarkList;
    QPointer<MainMenuBar> m_menuBar;
    QPointer<QMenu> m_trayMenu;
    std::unique_ptr<CTrayIcon> m_tray;
};
