/*
 * Answers the root media player interface with fixed texts and passes Raise and Quit on to the
 * service's target. The identity, desktop entry, scheme and type lists are constants, so clients
 * get the same answers whatever is playing.
 */
#include "platform/shell/MprisRootAdaptor.h"

#include "platform/shell/MprisService.h"

namespace shell {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

QString MprisRootAdaptor::Identity() const
{
    return QStringLiteral("Korvane");
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return QStringLiteral("org.korvane.Korvane");
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    return {QStringLiteral("application/x-shockwave-flash"), QStringLiteral("application/vnd.adobe.flash.movie"),
            QStringLiteral("application/x-korvane-playlist")};
}

void MprisRootAdaptor::Raise()
{
    m_service->Target().Raise();
}

void MprisRootAdaptor::Quit()
{
    m_service->Target().Quit();
}

}  // namespace shell
