#pragma once

#include <QEvent>
#include <QString>

class QObject;

// The application's window messages. Windows talk to each other with these
// numbers, sent (handled before the call returns) or posted (queued).
enum AppMessage : int {
    WM_COMMAND = 0x0111,
    WM_GRAPHNOTIFY = 1037,
    WM_PLAYLIST_ADD = 5000,
    WM_PLAYLIST_NAVIGATE = 5001,
    WM_PLAY_REQUEST = 5002,
    WM_TRAY_NOTIFY = 5004,
    WM_SET_CAPTION = 5005,
};

// The main window's answer to WM_PLAY_REQUEST when the file could not be opened.
constexpr qintptr PLAY_REQUEST_FAILED = 1;

// One application message on its way to a window. `text` carries what the
// original passed as a string pointer in lParam (paths, captions).
class AppMessageEvent : public QEvent {
public:
    AppMessageEvent(int message, qintptr wParam, qintptr lParam = 0, QString text = {});

    static QEvent::Type eventType();

    int message;
    qintptr wParam;
    qintptr lParam;
    QString text;
    qintptr result = 0;
};

// Delivers the message synchronously and returns the receiver's result
// (0 when nobody handled it).
qintptr SendAppMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam = 0,
                       const QString& text = {});

// Queues the message for the receiver's thread.
void PostAppMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam = 0,
                    const QString& text = {});

// A command (menu item, button, accelerator) sent to a window: WM_COMMAND with the id.
inline qintptr SendCommand(QObject* receiver, int commandId, qintptr lParam = 0)
{
    return SendAppMessage(receiver, WM_COMMAND, commandId, lParam);
}
