#pragma once

#include "platform/shell/MediaControlsTarget.h"

#include <QObject>
#include <QVariantMap>

namespace shell {

// The player on the session bus as an MPRIS media player
// (org.mpris.MediaPlayer2.korvane, interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player), so that media keys and the desktop's media
// applet drive it. Refresh() announces what changed since the last call.
class MprisService : public QObject {
    Q_OBJECT

public:
    static const QString kServiceName;
    static const QString kObjectPath;

    // `target` must outlive this object.
    explicit MprisService(MediaControlsTarget& target, QObject* parent = nullptr);
    ~MprisService() override;

    // Takes the service name on the session bus; false when there is no bus or
    // the name is taken.
    bool Register();

    // Sends PropertiesChanged for the state, title or length that changed.
    void Refresh();
    // Tells the bus the position jumped (the Seeked signal).
    void AnnounceSeek();

    MediaControlsTarget& Target() const { return m_target; }
    QVariantMap Metadata() const;

private:
    MediaControlsTarget& m_target;
    bool m_registered = false;
    QString m_lastStatus;
    QVariantMap m_lastMetadata;
};

}  // namespace shell
