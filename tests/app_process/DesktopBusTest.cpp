/*
 * Runs the real player against a session bus of the test's own and plays the desktop's part over
 * it: the media keys, and the screen saver service the player holds off. StartBus comes before
 * StartPlayer, because the daemon's address reaches the player through its environment. Property
 * and Call block for their reply without turning the event loop, while the two stub objects get
 * their slots called only when WaitFor turns it. So a direct check follows a reply, and a WaitFor
 * follows whatever the player sends by itself. The second test points the player at a socket that
 * does not exist.
 */
#include "tests/app_process/PlayerLaunch.h"
#include "tests/support/SwfWriter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

// A screen saver that only notes who holds it off.
class StubScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QList<uint> held;  // cookies given and not yet released
    int inhibits = 0;
    int releases = 0;

public slots:
    Q_SCRIPTABLE uint Inhibit(const QString&, const QString&)
    {
        ++inhibits;
        // The cookie is noted before it goes out: the first caller gets 7 and leaves held as {7},
        // the second gets 8.
        held << m_nextCookie;
        return m_nextCookie++;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie)
    {
        ++releases;
        // A cookie that was not given leaves held as it is but still counts in releases, so the
        // final counts catch a stray or doubled release.
        held.removeAll(cookie);
    }

private:
    uint m_nextCookie = 7;
};

// Collects the PlaybackStatus values announced by PropertiesChanged.
class StatusListener : public QObject {
    Q_OBJECT

public:
    QStringList statuses;

public slots:
    // The parameter types must match the SLOT() text in the test, or the connection is refused. A
    // change of other properties adds nothing, so statuses holds announcements in the order they
    // came, repeats included.
    void OnPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&)
    {
        if (changed.contains("PlaybackStatus"))
            statuses << changed.value("PlaybackStatus").toString();
    }
};

namespace {

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.korvane");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A private session bus (the daemon dbus-run-session starts) with the player on it.
class DesktopBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(MakeRuntimeFolder(m_home.path()));
        ASSERT_TRUE(WriteStoreWithoutUpgradeCheck(m_home.path()));
        m_movie = m_home.path() + "/intro.swf";
        SwfWriter writer(200, 100, 12.0);
        writer.setBackground(0, 80, 0).emptyFrames(720);  // a minute at 12 frames a second
        ASSERT_TRUE(writer.save(m_movie));
    }

    void TearDown() override
    {
        // m_player is null when a test stopped before StartPlayer. The player goes before the bus,
        // so that it does not outlive the daemon it talks to.
        if (m_player && m_player->state() != QProcess::NotRunning) {
            m_player->kill();
            m_player->waitForFinished();
        }
        // Drops the connection by name. Left in place, the name "test" would hand the next
        // StartBus this dead connection instead of a new one.
        QDBusConnection::disconnectFromBus("test");
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }

    bool StartBus()
    {
        // --nofork keeps the daemon as the very process m_bus started, so that TearDown's kill()
        // reaches it; --print-address=1 writes the address to standard output, where it is read as
        // one line.
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForStarted() || !WaitFor([&] { return m_bus.canReadLine(); }, 10000))
            return false;
        // The line break must go: the same text is used to connect here and is put into the
        // player's environment.
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        return QDBusConnection::connectToBus(m_address, "test").isConnected();
    }

    QDBusConnection Bus() const { return QDBusConnection("test"); }

    void StartPlayer(const QString& busAddress)
    {
        m_player = std::make_unique<QProcess>();
        QProcessEnvironment env = PlayerEnvironment(m_home.path());
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        LaunchPlayer(*m_player, env, {m_movie}, m_home.path());
    }

    QVariant Property(const QString& interface, const QString& name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
        get << interface << name;
        // Get wraps its value in a D-Bus variant, unwrapped here. An error reply, as from a player
        // still starting, becomes an invalid QVariant whose toString() is empty, so polling a
        // property simply goes on.
        const QDBusReply<QDBusVariant> reply = Bus().call(get);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    void Call(const QString& method, const QList<QVariant>& arguments = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPlayer, method);
        call.setArguments(arguments);
        const QDBusMessage reply = Bus().call(call);
        // An error reply fails the test but does not stop it; the checks after the call still run.
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    QTemporaryDir m_home;
    QString m_movie;
    QProcess m_bus;
    QString m_address;
    std::unique_ptr<QProcess> m_player;
};

TEST_F(DesktopBusTest, MediaKeysPauseAndResumeAndTheScreenSaverIsHeldOffWhilePlaying)
{
    ASSERT_TRUE(StartBus());
    StubScreenSaver screenSaver;
    // ExportScriptableSlots offers just the slots marked Q_SCRIPTABLE. Object and service are both
    // in place before the player starts, so its first Inhibit finds them.
    ASSERT_TRUE(Bus().registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                     QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(Bus().registerService("org.freedesktop.ScreenSaver"));
    StatusListener listener;
    // Subscribed before the player exists, so that no early announcement is missed.
    ASSERT_TRUE(Bus().connect(kService, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                              &listener, SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList))));

    StartPlayer(m_address);
    ASSERT_TRUE(WaitFor([&] { return Bus().interface()->isServiceRegistered(kService).value(); }));
    EXPECT_EQ(Property("org.mpris.MediaPlayer2", "Identity").toString(), "Korvane");
    EXPECT_EQ(Property("org.mpris.MediaPlayer2", "DesktopEntry").toString(), "org.korvane.Korvane");
    ASSERT_TRUE(WaitFor([&] { return Property(kPlayer, "PlaybackStatus").toString() == "Playing"; }));
    // A map inside a variant arrives still marshalled as a QDBusArgument; qdbus_cast unpacks it,
    // where toMap() would give an empty map.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(Property(kPlayer, "Metadata"));
    EXPECT_EQ(metadata.value("xesam:title").toString(), "intro");
    // Lengths and positions are in microseconds: 720 / 12 = 60 s = 60'000'000.
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 60'000'000);  // 720 frames at 12 a second
    ASSERT_TRUE(WaitFor([&] { return screenSaver.held.size() == 1; }));

    // The pause key.
    Call("PlayPause");
    // The new status must be readable as soon as PlayPause has returned. The signal and the
    // release of the cookie reach this process through its event loop, hence the waits below.
    EXPECT_EQ(Property(kPlayer, "PlaybackStatus").toString(), "Paused");
    EXPECT_TRUE(WaitFor([&] { return listener.statuses.contains("Paused"); }));
    EXPECT_TRUE(WaitFor([&] { return screenSaver.held.isEmpty(); }));

    // Paused, a seek shows that frame and stays paused: 5 s is frame 60.
    const QDBusObjectPath track = qdbus_cast<QDBusObjectPath>(metadata.value("mpris:trackid"));
    // The position has to travel as a 64-bit integer; a plain int would give the call another
    // D-Bus signature.
    Call("SetPosition", {QVariant::fromValue(track), qlonglong(5'000'000)});
    EXPECT_EQ(Property(kPlayer, "Position").toLongLong(), 5'000'000);
    EXPECT_EQ(Property(kPlayer, "PlaybackStatus").toString(), "Paused");

    // The play key resumes from there.
    Call("Play");
    EXPECT_EQ(Property(kPlayer, "PlaybackStatus").toString(), "Playing");
    // endsWith, not contains: a "Playing" from the start of playback may already be in the list.
    EXPECT_TRUE(WaitFor([&] { return listener.statuses.endsWith("Playing"); }));
    EXPECT_TRUE(WaitFor([&] { return screenSaver.held.size() == 1; }));
    // The movie is moving again, so the position may be past 5 s by now but must not have gone
    // back.
    EXPECT_GE(Property(kPlayer, "Position").toLongLong(), 5'000'000);

    // Ending the player lets the screen saver go.
    ::kill(static_cast<pid_t>(m_player->processId()), SIGTERM);
    // WaitFor rather than waitForFinished: the stub can take the player's last UnInhibit only
    // while this process turns its event loop.
    EXPECT_TRUE(WaitFor([&] { return m_player->state() == QProcess::NotRunning; }));
    EXPECT_EQ(m_player->exitCode(), 0);
    EXPECT_TRUE(screenSaver.held.isEmpty());
    // Two of each: held at the first start and at the resume, released at the pause and at the
    // end.
    EXPECT_EQ(screenSaver.inhibits, 2);
    EXPECT_EQ(screenSaver.releases, 2);
}

TEST_F(DesktopBusTest, WithoutASessionBusOneLineSaysSoAndThePlayerRuns)
{
    StartPlayer("unix:path=" + m_home.path() + "/no-bus-here");
    // The socket file stands for a player that has come up; without a bus there is no service name
    // to wait for.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(m_home.path() + "/runtime/Korvane Is Running.socket"); }));
    ::kill(static_cast<pid_t>(m_player->processId()), SIGTERM);
    ASSERT_TRUE(m_player->waitForFinished(15000));
    EXPECT_EQ(m_player->exitCode(), 0);
    const QByteArray errors = m_player->readAllStandardError();
    // This counts the word, not lines: a message that also quoted the address, with its
    // "no-bus-here", would count more than once.
    EXPECT_EQ(errors.count("bus"), 1) << errors.toStdString();
}

}  // namespace

#include "DesktopBusTest.moc"
