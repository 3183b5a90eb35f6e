/*
 * Wires the main window to its mixer, playlist, menus and tray, then serves the commands that
 * belong to those parts. Assemble does the wiring and has to come before the window runs, because
 * its later steps use objects made by the earlier ones. Afterwards control comes back only through
 * the callbacks and signals connected there, with the command ids going to OnCommand. The window
 * and the session are borrowed references and must exist for as long as they are used here.
 */
#include "app/MainWindowAssembly.h"

#include "app/OpenPaths.h"
#include "app/PlayerSession.h"
#include "audio/CMasterVolume.h"
#include "net/VersionCheck.h"
#include "platform/shell/Shell.h"
#include "res/CommandIds.h"
#include "ui/bookmarks/CBookmarkListview.h"
#include "ui/main/CAboutDlg.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/MainMenuBar.h"
#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/CZadideListview.h"
#include "ui/settings/CPropertySheetSettings.h"

#include <QMenu>

MainWindowAssembly::MainWindowAssembly(CPlayerDlg& window, PlayerSession& session)
    : MainWindowAssembly(window, session, Parts{})
{
}

MainWindowAssembly::MainWindowAssembly(CPlayerDlg& window, PlayerSession& session, Parts parts)
    : m_window(window), m_session(session), m_parts(std::move(parts))
{
    // Only empty members are filled, so a caller can replace one part and keep the default for the
    // other. The mixer is a factory that runs later, in AttachMasterVolume, while the tray backend
    // is created right here.
    if (!m_parts.masterVolume)
        m_parts.masterVolume = [] { return std::make_unique<CMasterVolume>(); };
    if (!m_parts.trayBackend)
        m_parts.trayBackend = CTrayIcon::CreateSystemBackend();
}

// The window may outlive this object; it must not call back into it.
MainWindowAssembly::~MainWindowAssembly()
{
    m_window.SetMinimizeHandler({});
}

// Null until Assemble has built the window, and null again once it is destroyed, since the member
// is a QPointer. The three getters below behave the same way.
CPlaylistDlg* MainWindowAssembly::PlaylistWindow() const
{
    return m_playlistWindow;
}

CBookmarkListview* MainWindowAssembly::BookmarkList() const
{
    return m_bookmarkList;
}

MainMenuBar* MainWindowAssembly::MenuBar() const
{
    return m_menuBar;
}

QMenu* MainWindowAssembly::TrayMenu() const
{
    return m_trayMenu;
}

bool MainWindowAssembly::Assemble()
{
    // Before anything is built that the window's shut-down would save.
    if (!m_window.RunStartupUpgradeCheck([this](QWidget* owner) {
            return ::RunStartupUpgradeCheck(owner, m_session.settings, m_session.saveSettings);
        }))
        return false;

    // The order matters: AttachTray passes on the playlist window and the tray menu, which the two
    // calls before it create.
    AttachMasterVolume();
    AttachPlaylistWindow();
    AttachMenus();
    AttachTray();
    m_window.SetSettingsDialog([this](QWidget* parent) {
        ShowSettingsDialog(parent, m_session.settings, m_session.saveSettings,
                           BalanceToMediaPlayer(m_session.mediaPlayer));
    });
    // Connected after AttachTray, so no command reaches OnCommand while m_tray is still null; the
    // tray cases use it unchecked.
    connect(&m_window, &CPlayerDlg::commandReceived, this, &MainWindowAssembly::OnCommand);

    // Comes last, so the list is loaded into a playlist window already tied to the main window and
    // the bookmark list.
    m_playlistWindow->LoadDefaultPlaylist();
    return true;
}

void MainWindowAssembly::AttachMasterVolume()
{
    m_window.AttachMasterVolume(m_parts.masterVolume());
}

void MainWindowAssembly::AttachPlaylistWindow()
{
    m_playlistWindow = new CPlaylistDlg(m_session.settings, m_session.switchingMedia,
                                        m_session.mediaPlayer, m_session.windowMagnet, &m_window);
    m_bookmarkList = new CBookmarkListview(m_session.mediaPlayer, m_playlistWindow);
    m_playlistWindow->SetBookmarkList(m_bookmarkList);
    m_playlistWindow->SetMainWindow(&m_window);
    CZadideListview* view = m_playlistWindow->PlaylistView();
    // The view is passed twice because one object fills two of the four places.
    m_window.AttachPlaylist({m_playlistWindow, view, view, m_bookmarkList});
    // A file dropped on the main window plays as one dropped on the playlist.
    connect(&m_window, &CPlayerDlg::filesDropped, view,
            [view](const QStringList& paths) { OpenPaths(*view, paths); });
}

void MainWindowAssembly::AttachMenus()
{
    m_menuBar = new MainMenuBar(&m_window);
    m_window.AttachMenuBar(m_menuBar);
    m_trayMenu = CreateTrayMenu(&m_window, &m_window);
}

void MainWindowAssembly::AttachTray()
{
    // Gives the tray backend away, which is why an assembly can go through Assemble only once.
    m_tray = std::make_unique<CTrayIcon>(&m_window, m_playlistWindow, m_trayMenu,
                                         TrayIcons::FromResources(), std::move(m_parts.trayBackend));
    m_window.SetMinimizeHandler([this] { return HideToTray(); });
    // The timer reports only ticks that reached an open medium.
    connect(&m_window, &CPlayerDlg::positionTicked, this, [this] { m_tray->Tick(true); });
}

bool MainWindowAssembly::HideToTray()
{
    // The null check covers the time before AttachTray; the answer is then false, as when the tray
    // itself returns false.
    return m_tray && m_tray->HideToTray();
}

void MainWindowAssembly::OnCommand(int id)
{
    switch (id) {
    case ids::ID_APP_ABOUT:
    case ids::ID_SYSTEM_ABOUT:
        ShowAboutBox();
        break;
    case ids::ID_UPGRADE:
        RunUpgrade();
        break;
    case ids::ID_TRAY_SHOW:
        m_tray->RestoreFromTray();
        break;
    case ids::ID_TRAY_CLOSE:
        // The window ends right after this; no icon may stay behind.
        m_tray->RemoveIcon();
        break;
    default:
        break;
    }
}

void MainWindowAssembly::ShowAboutBox()
{
    CAboutDlg about(&m_window);
    // The download button appears only when there is a version to name on it.
    const QString newVersion = AboutDownloadVersion();
    if (!newVersion.isEmpty())
        about.ShowDownloadButton(newVersion);
    else
        about.HideDownloadButton();
    // The dialog is both sender and context, so the connection ends together with this stack
    // object that the lambda refers to.
    connect(&about, &CAboutDlg::downloadClicked, &about, [&about] { OpenAboutDownloadPage(&about); });
    shell::ExecDialog(about);
}

void MainWindowAssembly::RunUpgrade()
{
    // True means the player has to end: accepting the dialog emits finished, on which CPlayerApp's
    // event loop quits. On false the window simply keeps running.
    if (RunUpgradeCommand(&m_window, m_session.settings, m_session.saveSettings))
        m_window.accept();
}
