/*
 * Builds the main window's menu bar and the tray menu, and makes a chosen item send its command id
 * to one target object. The fill functions only create items; RouteCommands then walks the
 * finished menus and connects them, so filling has to come before routing. The always-on-top state
 * is not stored here: IsTopWindow reads it from the window's own flags, ToggleTopWindow flips it
 * there, and the View menu reads it again for its check mark.
 */
#include "ui/main/MainMenuBar.h"

#include "core/AppMessage.h"
#include "res/CommandIds.h"
#include "res/DvdCommandIds.h"
#include "res/PopupMenu181.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Every command item of `menu` and of its sub-menus sends its id to `target`.
void RouteCommands(QMenu* menu, QObject* target)
{
    // The menus can outlive the target. The guarded pointer turns null when the target is
    // destroyed, and a later click then does nothing.
    const QPointer<QObject> guardedTarget(target);
    for (QAction* action : menu->actions()) {
        // An action that opens a sub-menu is not connected itself; the recursion connects the
        // items inside it.
        if (QMenu* sub = action->menu()) {
            RouteCommands(sub, target);
            continue;
        }
        const int id = res::CommandIdOf(action);
        // An id of 0 means the action carries no command, so it stays unconnected.
        if (id == 0)
            continue;
        // triggered() is not emitted by setChecked(), so refreshing the "Top Window" mark does not
        // send its command.
        QObject::connect(action, &QAction::triggered, action, [guardedTarget, id] {
            if (guardedTarget)
                SendCommand(guardedTarget, id);
        });
    }
}

void FillFileMenu(QMenu* menu)
{
    res::AddCommand(menu, QStringLiteral("Open(&O)"), ids::ID_FILE_OPEN);
    res::AddCommand(menu, QStringLiteral("Play DVD"), ids::IDC_PLAY_DVD);
    res::AddCommand(menu, QStringLiteral("Open DVD Folder or Image..."), ids::ID_OPEN_DVD_FOLDER);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Exit(&E)"), ids::ID_APP_EXIT);
}

void FillViewMenu(QMenu* menu)
{
    res::AddCommand(menu, QStringLiteral("Show/Hide PlayList"), ids::ID_SHOW_HIDE_PLAYLIST);
    menu->addSeparator();
    QAction* topWindow = res::AddCommand(menu, QStringLiteral("Top Window"), ids::ID_TOP_WINDOW);
    topWindow->setCheckable(true);
    // The mark follows the window however it was switched (this menu, the
    // picture's menu), so it is read whenever the menu opens.
    QObject::connect(menu, &QMenu::aboutToShow, topWindow, [topWindow, menu] {
        // addMenu() gave the menu the bar as its parent, so bar->window() is the top-level window
        // the bar sits in. Without a parent the mark is cleared.
        const QWidget* bar = menu->parentWidget();
        topWindow->setChecked(bar && IsTopWindow(bar->window()));
    });
}

void FillPlayMenu(QMenu* menu)
{
    res::AddCommand(menu, QStringLiteral("Play/Pause"), ids::IDC_PLAY);
    res::AddCommand(menu, QStringLiteral("Stop"), ids::IDC_STOP);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Prev One"), ids::IDC_PREVIOUS);
    res::AddCommand(menu, QStringLiteral("Next One"), ids::IDC_NEXT);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Rewind"), ids::IDC_REWIND);
    res::AddCommand(menu, QStringLiteral("Fast fward"), ids::IDC_FAST_FORWARD);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Mute/Unmute"), ids::IDC_MUTE);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Full/Resore Screen"), ids::ID_FULL_SCREEN);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Settings"), ids::IDC_SETTINGS);
}

void FillHelpMenu(QMenu* menu)
{
    res::AddCommand(menu, QStringLiteral("About"), ids::ID_APP_ABOUT);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Upgrade..."), ids::ID_UPGRADE);
}

}  // namespace

MainMenuBar::MainMenuBar(QObject* commandTarget, QWidget* parent) : QMenuBar(parent)
{
    FillFileMenu(AddMenu(QStringLiteral("File(&F)")));
    FillViewMenu(AddMenu(QStringLiteral("View(&V)")));
    FillPlayMenu(AddMenu(QStringLiteral("Play(&P)")));
    FillHelpMenu(AddMenu(QStringLiteral("Help(&H)")));
    // Runs once, after all four menus are filled; an item added later would have to be routed
    // separately.
    for (QAction* action : actions())
        RouteCommands(action->menu(), commandTarget);
}

QMenu* MainMenuBar::AddMenu(const QString& text)
{
    // The bar owns the menu it creates here. The object name keeps the "&" of the text, so a
    // search by name must ask for "File(&F)".
    QMenu* menu = addMenu(text);
    menu->setObjectName(text);
    return menu;
}

QAction* MainMenuBar::Command(int id) const
{
    // Searches the menus from left to right and returns the first match.
    for (QAction* action : actions()) {
        if (QAction* found = res::FindCommand(action->menu(), id))
            return found;
    }
    return nullptr;
}

// Reuses the ids of the menu bar's play, stop and mute items, so the target handles both menus
// alike. The parent owns the menu; with a null parent the caller has to delete it.
QMenu* CreateTrayMenu(QObject* commandTarget, QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Tray Menu"), parent);
    menu->setObjectName(QStringLiteral("Tray Menu"));
    res::AddCommand(menu, QStringLiteral("Play/Pause"), ids::IDC_PLAY);
    res::AddCommand(menu, QStringLiteral("Stop"), ids::IDC_STOP);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Volume +"), ids::ID_VOLUME_UP);
    res::AddCommand(menu, QStringLiteral("Volume -"), ids::ID_VOLUME_DOWN);
    res::AddCommand(menu, QStringLiteral("Mute/Unmute"), ids::IDC_MUTE);
    menu->addSeparator();
    res::AddCommand(menu, QStringLiteral("Show"), ids::ID_TRAY_SHOW);
    res::AddCommand(menu, QStringLiteral("Close"), ids::ID_TRAY_CLOSE);
    RouteCommands(menu, commandTarget);
    return menu;
}

bool IsTopWindow(const QWidget* window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ToggleTopWindow(QWidget* window)
{
    if (!window)
        return;
    // setWindowFlags() would re-create the native window hidden, which moves it
    // and ends a dialog's modal run; telling the existing window is enough.
    const Qt::WindowFlags flags = window->windowFlags() ^ Qt::WindowStaysOnTopHint;
    // Updates only the widget's own record of its flags, which IsTopWindow and the next toggle
    // read.
    window->overrideWindowFlags(flags);
    // Before the native window exists there is no handle to tell; it is later created from the
    // flags recorded above.
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}
