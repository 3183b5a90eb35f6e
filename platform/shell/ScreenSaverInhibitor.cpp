/*
 * Asks the session's screen saver service for an inhibition and later returns the cookie that
 * identifies it. Hold acts only on a change of state, and the destructor releases through it.
 * Calls block for up to two seconds each.
 */
#include "platform/shell/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace shell {

namespace {

constexpr int kCallTimeoutMs = 2000;

QDBusMessage ScreenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

}  // namespace

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    Hold(false);
}

void ScreenSaverInhibitor::Hold(bool hold)
{
    if (hold == m_held)
        return;
    // Records what was asked, not whether the service agreed, so a failed Inhibit is not tried
    // again until Hold(false) has come in between.
    m_held = hold;
    if (hold)
        Inhibit();
    else
        Release();
}

void ScreenSaverInhibitor::Inhibit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = ScreenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Korvane") << QStringLiteral("Playing a movie");
    const QDBusReply<unsigned> cookie = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // Zero stands for no inhibition, so after an error or timeout Release has nothing to undo.
    m_cookie = cookie.isValid() ? cookie.value() : 0;
}

void ScreenSaverInhibitor::Release()
{
    if (m_cookie == 0)
        return;
    QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
    call << m_cookie;
    m_cookie = 0;
    QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace shell
