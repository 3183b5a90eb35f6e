/*
 * Declares the two D-Bus faces of one MprisService object. Qt builds each interface from the class
 * info, the properties and the public slots, so a change to a name or signature here changes what
 * clients see on the bus. The properties carry no notify signal, and QtDBus doesn't send
 * PropertiesChanged by itself; MprisService::Refresh composes that message by hand.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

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
    // The service becomes the QObject parent, which is how Qt finds the adaptor when the service
    // is registered and what deletes it in the end.
    explicit MprisRootAdaptor(MprisService* service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // False because no track list interface is offered beside the two declared here.
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();

private:
    MprisService* m_service;
};

// org.mpris.MediaPlayer2.Player: the transport, the state and what plays.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanControl)
    Q_PROPERTY(bool CanGoPrevious READ CanControl)
    Q_PROPERTY(bool CanPlay READ CanControl)
    Q_PROPERTY(bool CanPause READ CanControl)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString PlaybackStatus() const;
    // Also read as the minimum and maximum rate, so clients see a range of 1.0 to 1.0, that is, a
    // fixed speed.
    double Rate() const { return 1.0; }
    // The property stays writable on the bus, but a written value is dropped and the next read
    // gives 1.0 again.
    void SetRate(double) {}
    QVariantMap Metadata() const;
    // The master volume has its own controls; the desktop's applet sees a full one.
    double Volume() const { return 1.0; }
    void SetVolume(double) {}
    qlonglong Position() const;
    // Also backs CanGoNext, CanGoPrevious, CanPlay and CanPause, so these stay true even when
    // nothing is open.
    bool CanControl() const { return true; }
    bool CanSeek() const;

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong positionUs);
    void OpenUri(const QString& uri);

signals:
    // Emitted from MprisService::AnnounceSeek; Qt relays it to the bus once the service object is
    // registered.
    void Seeked(qlonglong positionUs);

private:
    MprisService* m_service;
};

}  // namespace shell
