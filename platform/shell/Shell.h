#pragma once

#include "platform/shell/ShellBackend.h"

#include <QString>
#include <QUrl>

class QWidget;
class QDialog;

// Every modal interaction of the program goes through here, so that a test can
// answer for the person in front of the screen. The real backend shows Qt's
// dialogs; tests install a scripted one (tests/support/ScriptedShell.h).
namespace shell {

// The backend in use; Qt's dialogs until another one is installed.
Backend& backend();
// Installs `replacement` (not owned) and returns the previous one; nullptr restores Qt's.
Backend* setBackend(Backend* replacement);

// The program's one message box. Besides showing the box it writes the text as one
// line to standard error, so whoever started the player from a terminal sees it too.
int MessageBox(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Korvane"),
               int buttons = MB_OK, int icon = MB_ICONNONE);

// Runs a modal dialog through the backend.
int ExecDialog(QDialog& dialog);

bool OpenUrl(const QUrl& url);

// Turns a Windows filter ("Flash动画(*.SWF)|*.SWF||") into Qt's form ("Flash动画(*.SWF) (*.SWF)").
QString QtFilterFromWindows(const QString& windowsFilter);

}  // namespace shell
