#pragma once

#include <QMenuBar>

class QAction;
class QMenu;
class QWidget;

// Menu 128, the main window's menu bar: File, View, Play and Help. Each item
// carries its command id (QAction::data) and, when chosen, sends that command
// to the target window as WM_COMMAND.
class MainMenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit MainMenuBar(QObject* commandTarget, QWidget* parent = nullptr);

    // The item with command `id`; null when the menu bar has none.
    QAction* Command(int id) const;

private:
    QMenu* AddMenu(const QString& text);
};

// Menu 138's "Tray Menu", shown at the tray icon; its items send their
// commands to `commandTarget` like the menu bar's.
QMenu* CreateTrayMenu(QObject* commandTarget, QWidget* parent = nullptr);

// "Top Window": moves the window into the always-on-top band, or back out of it
// when it is already there, keeping its position and size.
void ToggleTopWindow(QWidget* window);
bool IsTopWindow(const QWidget* window);
