#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

// The icons of the tray: the program icon and the two animation frames.
struct TrayIcons {
    QIcon main;    // icon 128
    QIcon frameA;  // icon 184
    QIcon frameB;  // icon 185

    // The program's own icons from its resources.
    static TrayIcons FromResources();
};

// The player's presence in the notification area: hiding the main window and the
// playlist window to a tray icon instead of minimising, coming back on a click,
// the tray menu on a right click, and the icon's animation while a medium plays.
class CTrayIcon : public QObject {
    Q_OBJECT

public:
    // The mouse messages a click on the tray icon reports.
    enum MouseMessage {
        WM_LBUTTONDOWN = 0x201,
        WM_LBUTTONDBLCLK = 0x203,
        WM_RBUTTONDOWN = 0x204,
        WM_MBUTTONDOWN = 0x207,
    };

    // The notification area: QSystemTrayIcon in the program, a double in tests.
    class Backend {
    public:
        virtual ~Backend() = default;
        // False where the desktop has no notification area to hold the icon.
        virtual bool IsAvailable() const = 0;
        virtual void Add(const QIcon& icon, const QString& tip) = 0;
        virtual void Modify(const QIcon& icon, const QString& tip) = 0;
        virtual void Delete() = 0;
        virtual void PopupMenu(QMenu* menu) = 0;
        // Set by CTrayIcon: called with the mouse message of each click on the icon.
        std::function<void(int mouseMessage)> onClick;
    };

    static std::unique_ptr<Backend> CreateSystemBackend();

    // `trayMenu` (menu 138) is shown on a right click; none of the pointers are owned.
    CTrayIcon(QWidget* mainWindow, QWidget* playlistWindow, QMenu* trayMenu,
              TrayIcons icons = TrayIcons::FromResources(),
              std::unique_ptr<Backend> backend = CreateSystemBackend(), QObject* parent = nullptr);
    ~CTrayIcon() override;

    void SetPlaylistWindow(QWidget* playlistWindow);

    bool IsSystemTrayAvailable() const;

    // Minimising: shows the tray icon and hides the main window and the playlist
    // window, remembering whether the playlist was visible. Returns false, and
    // changes nothing, where there is no notification area: the caller then
    // minimises the ordinary way so the player stays within reach.
    bool HideToTray();

    // "Show" (32904) and a left click: if the main window is hidden, shows the
    // playlist window when it was visible, shows the main window and removes the icon.
    void RestoreFromTray();

    void ShowIcon();
    void RemoveIcon();
    bool IsIconShown() const { return m_trayIconShown; }
    bool PlaylistWasVisible() const { return m_playlistWasVisible; }

    // The tray icon callback (message 5004); always returns 0.
    qintptr OnTrayNotify(int mouseMessage);

    // One position-timer tick. While a medium is open, every fifth tick with the
    // icon shown switches it to the other animation frame.
    void Tick(bool mediumOpen);

    static QString TipText();

private:
    static void ShowUnminimised(QWidget* window);

    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_playlistWindow;
    QPointer<QMenu> m_trayMenu;
    TrayIcons m_icons;
    std::unique_ptr<Backend> m_backend;
    bool m_trayIconShown = false;
    bool m_playlistWasVisible = false;
    int m_tickCount = 0;
    int m_frameToggle = 0;
};
