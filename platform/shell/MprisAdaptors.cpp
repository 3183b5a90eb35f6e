/*
 * Translates D-Bus property reads and method calls into calls on the MediaControlsTarget behind
 * MprisService. The adaptors keep no playback state: each read asks the target or the service
 * afresh, so the answers can't go stale. The transport commands from Next to Play act on the
 * target first and then call Refresh, which compares the new state with the last one announced.
 * Seek and SetPosition go through AnnounceSeek instead, since a jump shows in neither the status
 * nor the metadata.
 */
#include "platform/shell/MprisAdaptors.h"

#include "platform/shell/MprisService.h"

#include <QUrl>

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

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    switch (m_service->Target().PlaybackStatus()) {
    case MediaControlsTarget::Status::Playing: return QStringLiteral("Playing");
    case MediaControlsTarget::Status::Paused: return QStringLiteral("Paused");
    case MediaControlsTarget::Status::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_service->Metadata();
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return m_service->Target().PositionUs();
}

// A length of 0, as with no measurable medium, tells clients not to offer seeking.
bool MprisPlayerAdaptor::CanSeek() const
{
    return m_service->Target().LengthUs() > 0;
}

// Each command is answered at once; what it changed is announced with the next Refresh.
void MprisPlayerAdaptor::Next()
{
    m_service->Target().Next();
    m_service->Refresh();
}

void MprisPlayerAdaptor::Previous()
{
    m_service->Target().Previous();
    m_service->Refresh();
}

void MprisPlayerAdaptor::Pause()
{
    m_service->Target().Pause();
    m_service->Refresh();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->Target().PlayPause();
    m_service->Refresh();
}

void MprisPlayerAdaptor::Stop()
{
    m_service->Target().Stop();
    m_service->Refresh();
}

void MprisPlayerAdaptor::Play()
{
    m_service->Target().Play();
    m_service->Refresh();
}

void MprisPlayerAdaptor::Seek(qlonglong offsetUs)
{
    // Only the lower end is clamped here: at 3,000,000 an offset of -5,000,000 gives 0, while the
    // upper end is left to the target. The jump is announced only if the target accepted it.
    MediaControlsTarget& target = m_service->Target();
    if (target.SetPositionUs(std::max<qlonglong>(0, target.PositionUs() + offsetUs)))
        m_service->AnnounceSeek();
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs)
{
    // A position meant for another track, or outside this one, is ignored.
    const QVariant current = m_service->Metadata().value(QStringLiteral("mpris:trackid"));
    // Both ends count as inside: with a length of 60,000,000, positions 0 and 60,000,000 pass and
    // 60,000,001 is dropped.
    if (current.value<QDBusObjectPath>() != trackId || positionUs < 0
        || positionUs > m_service->Target().LengthUs())
        return;
    if (m_service->Target().SetPositionUs(positionUs))
        m_service->AnnounceSeek();
}

void MprisPlayerAdaptor::OpenUri(const QString& uri)
{
    const QUrl url(uri);
    // A string without the file scheme, even a plain path, is silently ignored; toLocalFile also
    // decodes escapes, so %20 becomes a space.
    if (url.isLocalFile())
        m_service->Target().OpenFile(url.toLocalFile());
}

}  // namespace shell
