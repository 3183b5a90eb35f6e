#pragma once

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Polls `condition` until it holds or `milliseconds` have passed; returns its last value.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000);

// A top-level X window as the X server sees it.
struct XWindow {
    QString id;          // "0x400006"
    QString name;        // WM_NAME or _NET_WM_NAME
    QRect client;        // the window itself, in root coordinates
    bool viewable = false;
    bool overrideRedirect = false;  // placed by the program itself: menus, tool tips, tray icons
};

// A private desktop for one test: its own Xvfb server, the IceWM window
// manager with its task bar and system tray, and the command-line X tools
// (xdotool, xwininfo, xprop) that act as the person at the keyboard.
class X11Desktop {
public:
    // The programs the desktop needs; empty when all are installed, else the
    // names of the missing ones.
    static QStringList MissingPrograms();

    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Starts the X server and the window manager and waits until the system
    // tray is there. False, with `Error()` telling why, when that fails.
    bool Start();
    QString Error() const { return m_error; }
    QString Display() const { return m_display; }

    // Runs an X tool on this desktop and returns its standard output; empty on failure.
    QString Run(const QString& program, const QStringList& arguments) const;

    // Windows whose WM_CLASS matches `windowClass`.
    std::vector<XWindow> WindowsOfClass(const QString& windowClass) const;
    std::optional<XWindow> Window(const QString& id) const;
    // The window manager's frame around `id`: left, right, top, bottom extents added.
    std::optional<QRect> Frame(const QString& id) const;
    // The window that has the focus, as the window manager announces it.
    QString ActiveWindow() const;
    // A window of `windowInstance` (WM_CLASS instance name) embedded in the system tray.
    std::optional<XWindow> TrayIcon(const QString& windowInstance) const;
    // The menus of `windowInstance` (WM_CLASS instance name) open on the screen.
    std::vector<XWindow> OpenMenus(const QString& windowInstance) const;

    // What a person does with the mouse and keyboard.
    void Click(QPoint at, int button = 1) const;
    // Presses the left button at `from`, moves the mouse by `offset` in `steps`
    // steps and releases it there.
    void Drag(QPoint from, QPoint offset, int steps = 10) const;
    void Key(const QString& keys) const;
    void Minimise(const QString& id) const;

    // A picture of the whole screen, for looking into a failure.
    void Screenshot(const QString& path) const;

private:
    QProcessEnvironment Environment() const;
    bool StartServer();
    bool StartWindowManager();
    bool TrayIsManaged() const;

    QTemporaryDir m_home;
    QString m_display;
    QString m_error;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
};
