/*
 * Carries a message number, two integers and a text to a QObject as a Qt event, either sent at
 * once with the result returned or posted without one.
 */
#include "core/AppMessage.h"

#include <QCoreApplication>

AppMessageEvent::AppMessageEvent(int message, qintptr wParam, qintptr lParam, QString text)
    : QEvent(eventType()), message(message), wParam(wParam), lParam(lParam), text(std::move(text))
{
}

QEvent::Type AppMessageEvent::eventType()
{
    // Registered on the first call only, so all these events share one type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

qintptr SendAppMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam,
                       const QString& text)
{
    if (!receiver)
        return 0;
    AppMessageEvent event(message, wParam, lParam, text);
    QCoreApplication::sendEvent(receiver, &event);
    return event.result;
}

void PostAppMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam,
                    const QString& text)
{
    // Allocated with new because the event queue takes ownership.
    if (receiver)
        QCoreApplication::postEvent(receiver, new AppMessageEvent(message, wParam, lParam, text));
}
