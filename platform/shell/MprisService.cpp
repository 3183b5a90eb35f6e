/*
 * Puts the player on the session bus and tells clients what changed. The constructor attaches the
 * adaptors, Register exports them and records the current status and metadata, and Refresh later
 * compares against that record and sends only the differences. Until Register has succeeded,
 * Refresh does nothing. Reads and commands from the bus arrive through the adaptors, which come
 * back here for the target, the metadata and the announcements.
 */
#include "platform/shell/MprisService.h"

#include "platform/shell/MprisAdaptors.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUrl>

namespace shell {

const QString MprisService::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.korvane");
const QString MprisService::kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

QString StatusText(MediaControlsTarget::Status status)
{
    switch (status) {
    case MediaControlsTarget::Status::Playing: return QStringLiteral("Playing");
    case MediaControlsTarget::Status::Paused: return QStringLiteral("Paused");
    case MediaControlsTarget::Status::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

// A track id for a file: an object path that stays the same while it is open.
QString TrackId(const QString& path)
{
    if (path.isEmpty())
        return kNoTrack;
    // Object path elements allow only letters, digits and underscores, so the file name goes in as
    // a hexadecimal hash: a hash of 255 ends the path in "ff".
    return QStringLiteral("/org/korvane/Korvane/track/%1").arg(qHash(path), 0, 16);
}

}  // namespace

MprisService::MprisService(MediaControlsTarget& target, QObject* parent)
    : QObject(parent), m_target(target)
{
    // Created before Register so that both interfaces are there when the object is exported; as
    // children they are deleted with this object.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kServiceName);
    bus.unregisterObject(kObjectPath);
}

bool MprisService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is exported before the name is claimed, so a client that reacts to the name finds
    // the interfaces in place.
    if (!bus.isConnected() || !bus.registerObject(kObjectPath, this))
        return false;
    m_registered = bus.registerService(kServiceName);
    // Without the name the object is withdrawn again, so m_registered stands for both and the
    // destructor undoes both or neither.
    if (!m_registered)
        bus.unregisterObject(kObjectPath);
    m_lastStatus = StatusText(m_target.PlaybackStatus());
    m_lastMetadata = Metadata();
    return m_registered;
}

QVariantMap MprisService::Metadata() const
{
    const QString path = m_target.FilePath();
    QVariantMap metadata;
    // Inserted even when nothing is open, because SetPosition compares against it; the id is then
    // kNoTrack and the only entry.
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId(path))));
    if (path.isEmpty())
        return metadata;
    metadata.insert(QStringLiteral("mpris:length"), m_target.LengthUs());
    metadata.insert(QStringLiteral("xesam:title"), m_target.Title());
    metadata.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString());
    return metadata;
}

void MprisService::Refresh()
{
    if (!m_registered)
        return;
    QVariantMap changed;
    const QString status = StatusText(m_target.PlaybackStatus());
    // The record is updated along with the message, so the same change isn't sent twice.
    if (status != m_lastStatus) {
        m_lastStatus = status;
        changed.insert(QStringLiteral("PlaybackStatus"), status);
    }
    const QVariantMap metadata = Metadata();
    if (metadata != m_lastMetadata) {
        m_lastMetadata = metadata;
        changed.insert(QStringLiteral("Metadata"), metadata);
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties that changed without their value; it is empty because the
    // new values are sent along.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void MprisService::AnnounceSeek()
{
    // Takes the position from the target, so the move must already have been made.
    if (auto* player = findChild<MprisPlayerAdaptor*>())
        emit player->Seeked(m_target.PositionUs());
}

}  // namespace shell
