/*
 * Moves the player's windows to an icon in the notification area and back. A backend wraps the
 * real icon and turns its activations into mouse messages, which reach OnTrayNotify through the
 * onClick callback and there restore the windows or open the menu. The flag for the shown icon
 * decides between adding and modifying it and lets Tick animate it only while it is there.
 */
#include "ui/main/CTrayIcon.h"

#include "res/Resources.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TrayIcons TrayIcons::FromResources()
{
    return {res::LoadIcon(res::IDI_MAIN), res::LoadIcon(res::IDI_TRAY_A),
            res::LoadIcon(res::IDI_TRAY_B)};
}

namespace {

// The desktop's notification area through QSystemTrayIcon.
class SystemTrayBackend : public CTrayIcon::Backend {
public:
    SystemTrayBackend()
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // The callback can be empty: the destructor of CTrayIcon clears it
                             // before the backend goes.
                             if (onClick)
                                 onClick(MouseMessageOf(reason));
                         });
    }

    bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void Add(const QIcon& icon, const QString& tip) override
    {
        // The icon and its tip are set before show(), so the tray never gets an entry without a
        // picture.
        Modify(icon, tip);
        m_icon.show();
    }

    void Modify(const QIcon& icon, const QString& tip) override
    {
        m_icon.setIcon(icon);
        m_icon.setToolTip(tip);
    }

    void Delete() override { m_icon.hide(); }

    void PopupMenu(QMenu* menu) override { menu->popup(QCursor::pos()); }

private:
    static int MouseMessageOf(QSystemTrayIcon::ActivationReason reason)
    {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            return CTrayIcon::WM_LBUTTONDOWN;
        case QSystemTrayIcon::DoubleClick:
            return CTrayIcon::WM_LBUTTONDBLCLK;
        case QSystemTrayIcon::Context:
            return CTrayIcon::WM_RBUTTONDOWN;
        // These two share the middle-button message, which OnTrayNotify ignores.
        case QSystemTrayIcon::MiddleClick:
        case QSystemTrayIcon::Unknown:
            break;
        }
        return CTrayIcon::WM_MBUTTONDOWN;
    }

    QSystemTrayIcon m_icon;
};

}  // namespace

std::unique_ptr<CTrayIcon::Backend> CTrayIcon::CreateSystemBackend()
{
    return std::make_unique<SystemTrayBackend>();
}

CTrayIcon::CTrayIcon(QWidget* mainWindow, QWidget* playlistWindow, QMenu* trayMenu,
                     TrayIcons icons, std::unique_ptr<Backend> backend, QObject* parent)
    : QObject(parent),
      m_mainWindow(mainWindow),
      m_playlistWindow(playlistWindow),
      m_trayMenu(trayMenu),
      m_icons(std::move(icons)),
      m_backend(std::move(backend))
{
    m_backend->onClick = [this](int mouseMessage) { OnTrayNotify(mouseMessage); };
}

CTrayIcon::~CTrayIcon()
{
    // The callback captures this object, so it is cut off before the icon is removed and the
    // members are destroyed.
    m_backend->onClick = nullptr;
    if (m_trayIconShown)
        RemoveIcon();
}

void CTrayIcon::SetPlaylistWindow(QWidget* playlistWindow)
{
    m_playlistWindow = playlistWindow;
}

bool CTrayIcon::IsSystemTrayAvailable() const
{
    return m_backend->IsAvailable();
}

QString CTrayIcon::TipText()
{
    return QStringLiteral("Korvane");
}

bool CTrayIcon::HideToTray()
{
    if (!m_mainWindow || !IsSystemTrayAvailable())
        return false;
    // The icon comes first, so there is a way back before the windows disappear.
    ShowIcon();
    // This is read before anything is hidden; RestoreFromTray relies on it to leave a playlist
    // window closed that the user had closed.
    m_playlistWasVisible = m_playlistWindow && m_playlistWindow->isVisible();
    if (m_playlistWasVisible)
        m_playlistWindow->hide();
    m_mainWindow->hide();
    return true;
}

void CTrayIcon::RestoreFromTray()
{
    // A visible main window means there is nothing to restore, so the second message of a double
    // click does no harm.
    if (!m_mainWindow || m_mainWindow->isVisible())
        return;
    // The window manager minimises the playlist window together with the main
    // window it belongs to; both come back unminimised.
    if (m_playlistWasVisible && m_playlistWindow)
        ShowUnminimised(m_playlistWindow);
    // The main window is shown after the playlist window, then raised and activated, so it ends up
    // in front with the focus. The icon is removed only when both are back.
    ShowUnminimised(m_mainWindow);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    RemoveIcon();
}

void CTrayIcon::ShowUnminimised(QWidget* window)
{
    // Asking for the window's own place keeps a window manager from placing it
    // anew, which would part it from the windows docked to it.
    window->move(window->pos());
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

void CTrayIcon::ShowIcon()
{
    // If the icon is already there it is only set back to the program icon, which replaces an
    // animation frame, and no second one is added.
    if (m_trayIconShown) {
        m_backend->Modify(m_icons.main, TipText());
        return;
    }
    m_backend->Add(m_icons.main, TipText());
    m_trayIconShown = true;
}

void CTrayIcon::RemoveIcon()
{
    m_backend->Delete();
    m_trayIconShown = false;
}

qintptr CTrayIcon::OnTrayNotify(int mouseMessage)
{
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        RestoreFromTray();
        break;
    case WM_RBUTTONDOWN:
        if (m_trayMenu)
            m_backend->PopupMenu(m_trayMenu);
        break;
    default:
        break;
    }
    return 0;
}

void CTrayIcon::Tick(bool mediumOpen)
{
    if (!mediumOpen)
        return;
    // Ticks also count while the icon is hidden, so after some time of play the first tick with
    // the icon may switch it at once.
    ++m_tickCount;
    if (!m_trayIconShown || m_tickCount <= 4)
        return;
    // Four ticks pass and the fifth switches the frame, then the count starts again. At the
    // position timer's 100 ms this is a change about every half second, from frameA at toggle 0 to
    // frameB at toggle 1 and back.
    m_backend->Modify(m_frameToggle == 0 ? m_icons.frameA : m_icons.frameB, TipText());
    m_frameToggle = 1 - m_frameToggle;
    m_tickCount = 0;
}
