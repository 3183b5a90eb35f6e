/*
 * Presents the player as a whole to D-Bus clients: Qt's meta-object data turns the declared
 * properties, none of which has a setter, into read-only D-Bus properties under the interface
 * named in the class info.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace shell {

class MprisService;

// org.mpris.MediaPlayer2: who the player is, and Raise and Quit.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService* service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // False tells clients not to expect the separate org.mpris.MediaPlayer2.TrackList interface.
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public slots:
    // Clients can call these two because they are public slots; a plain member function would not
    // be exported.
    void Raise();
    void Quit();

private:
    MprisService* m_service;
};

}  // namespace shell
