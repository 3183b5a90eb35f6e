/*
 * Checks CMasterVolume against a sound server and without one. The fixture loads a sink and opens
 * the volume on that sink's device; the tests then change one side and look at the other, so a
 * value that CMasterVolume merely remembered would not pass. Changes made on the sink reach the
 * volume object with a delay and are waited for. The last test redirects the sound configuration
 * to a server that does not exist.
 */
#include "audio/CMasterVolume.h"
#include "tests/platform/mixer/PulseTestSink.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test has a sink of its own and reaches it through ALSA's pulse plugin.
class MasterVolumeOnServer : public ::testing::Test {
protected:
    // The sink comes first because the volume is opened by its device name. A failed assertion
    // here keeps the test body from running, so the tests may use both optionals unchecked.
    void SetUp() override
    {
        REQUIRE_SOUND_SERVER();
        ASSERT_TRUE(m_sink.emplace().isLoaded());
        m_volume.emplace(m_sink->alsaDevice());
        ASSERT_TRUE(m_volume->HasVolumeControl());
    }

    // Members are destroyed in reverse order, so the volume closes its device before the sink
    // goes.
    std::optional<PulseTestSink> m_sink;
    std::optional<CMasterVolume> m_volume;
};

TEST_F(MasterVolumeOnServer, SetVolumeIsReadBackAndReachesTheServer)
{
    EXPECT_LT(m_volume->GetMinimum(), m_volume->GetMaximum());
    // Steps are the distance between the limits: a range of 0 to 100 would have 100, not 101.
    EXPECT_EQ(m_volume->GetSteps(), m_volume->GetMaximum() - m_volume->GetMinimum());
    m_volume->SetVolume(30000);
    EXPECT_EQ(m_volume->GetVolume(), 30000);
    EXPECT_EQ(m_sink->volumes(), (std::vector<long>{30000, 30000}));
}

TEST_F(MasterVolumeOnServer, OnlyValuesWithinTheRangeAreApplied)
{
    const long minimum = m_volume->GetMinimum();
    const long maximum = m_volume->GetMaximum();
    // A start value away from both limits shows that values out of range are ignored; clamping
    // would move the sink to a limit.
    m_volume->SetVolume(12000);

    m_volume->SetVolume(maximum + 1);
    EXPECT_EQ(m_sink->volumes(), (std::vector<long>{12000, 12000}));
    m_volume->SetVolume(minimum - 1);
    EXPECT_EQ(m_sink->volumes(), (std::vector<long>{12000, 12000}));

    m_volume->SetVolume(minimum);
    EXPECT_EQ(m_sink->volumes(), (std::vector<long>{minimum, minimum}));
    EXPECT_EQ(m_volume->GetVolume(), minimum);
    m_volume->SetVolume(maximum);
    EXPECT_EQ(m_sink->volumes(), (std::vector<long>{maximum, maximum}));
    EXPECT_EQ(m_volume->GetVolume(), maximum);
}

TEST_F(MasterVolumeOnServer, StereoChannelsAreSetAlike)
{
    ASSERT_TRUE(m_sink->setVolumes({10000, 50000}));
    // The first channel is the one reported, and the change made on the sink takes time to arrive.
    ASSERT_TRUE(WaitUntil([&] { return m_volume->GetVolume() == 10000; }));
    m_volume->SetVolume(20000);
    // Both channels get the same value; the earlier ratio of 1 to 5 is not kept.
    EXPECT_EQ(m_sink->volumes(), (std::vector<long>{20000, 20000}));
}

TEST_F(MasterVolumeOnServer, MuteAndUnmuteSwitchTheSink)
{
    m_volume->Mute();
    EXPECT_EQ(m_sink->muted(), true);
    m_volume->Unmute();
    EXPECT_EQ(m_sink->muted(), false);
}

struct Reports {
    std::vector<long> volumes;
};

// A plain function pointer cannot capture anything, so the Reports object travels through the
// context pointer.
void collect(long volume, void* context)
{
    static_cast<Reports*>(context)->volumes.push_back(volume);
}

TEST_F(MasterVolumeOnServer, VolumeChangedElsewhereReachesTheCallback)
{
    Reports reports;
    m_volume->SetChangeCallback(&collect, &reports);
    ASSERT_TRUE(m_sink->setVolumes({12345, 23456}));
    ASSERT_TRUE(WaitUntil([&] { return !reports.volumes.empty(); }));
    // There may be several reports, so the last one counts. It is the first channel's value, not
    // the average of the two.
    EXPECT_EQ(reports.volumes.back(), 12345);
}

TEST_F(MasterVolumeOnServer, MuteChangedElsewhereDoesNotReachTheCallback)
{
    Reports reports;
    m_volume->SetChangeCallback(&collect, &reports);
    ASSERT_TRUE(m_sink->setMuted(true));
    // The mixer's own report of the switch arrives within this time.
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(reports.volumes.empty());

    // Shows that the callback works at all, so the silence before was not that of a dead callback.
    // The first report must be the volume, which also rules out a late one caused by the mute.
    ASSERT_TRUE(m_sink->setVolumes({5000, 5000}));
    ASSERT_TRUE(WaitUntil([&] { return !reports.volumes.empty(); }));
    EXPECT_EQ(reports.volumes.front(), 5000);
}

TEST(MasterVolumeOnDefaultDevice, FollowsTheServersDefaultSink)
{
    REQUIRE_SOUND_SERVER();
    CMasterVolume volume;
    ASSERT_TRUE(volume.HasVolumeControl());
    // Asks the server by a way independent of CMasterVolume and only reads, so the user's default
    // sink stays as it was.
    const auto serverVolumes = parseSinkVolumes(
        runPactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")})
            .value_or(QString()));
    ASSERT_FALSE(serverVolumes.empty());
    EXPECT_EQ(volume.GetVolume(), serverVolumes.front());
}

// Sets an environment variable for the scope of one test.
class ScopedEnvironment {
public:
    // The old value is read before the new one is set. An unset variable and an empty one both
    // read as empty, hence the separate flag. The name is kept as a pointer and must outlive the
    // object, as literals do.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_wasSet;
};

// A short write counts as failure. The file is closed on return, so its text is on disk for the
// next reader.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A desktop whose default device is the sound server while no server runs.
TEST(MasterVolumeWithoutServer, DefaultDeviceGivesTheUnavailableObject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alsaConfig = dir.filePath(QStringLiteral("asound.conf"));
    const QString clientConfig = dir.filePath(QStringLiteral("client.conf"));
    ASSERT_TRUE(writeFile(alsaConfig, "pcm.!default { type pulse }\nctl.!default { type pulse }\n"));
    // Otherwise the client library could start a server itself, and the device would be available
    // after all.
    ASSERT_TRUE(writeFile(clientConfig, "autospawn = no\n"));
    const QByteArray alsaDir = qEnvironmentVariableIsSet("ALSA_CONFIG_DIR")
                                   ? qgetenv("ALSA_CONFIG_DIR")
                                   : QByteArray("/usr/share/alsa");

    {
        // Nothing creates this socket in the new folder, so connecting fails.
        ScopedEnvironment server("PULSE_SERVER",
                                 "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
        ScopedEnvironment client("PULSE_CLIENTCONFIG", QFile::encodeName(clientConfig));
        // The variable replaces ALSA's default file list, so the standard file has to be named
        // too, ahead of the one that overrides its defaults.
        ScopedEnvironment alsa("ALSA_CONFIG_PATH",
                               alsaDir + "/alsa.conf:" + QFile::encodeName(alsaConfig));
        // ALSA caches its configuration for the process; dropping it makes the next open read the
        // files named above.
        snd_config_update_free_global();

        CMasterVolume volume;
        EXPECT_FALSE(volume.HasVolumeControl());
        EXPECT_EQ(volume.GetSteps(), -1);
        EXPECT_EQ(volume.GetMinimum(), -1);
        EXPECT_EQ(volume.GetMaximum(), -1);
        EXPECT_EQ(volume.GetVolume(), -1);
        // These calls have nothing to act on and must simply return.
        volume.SetVolume(0);
        volume.Mute();
        volume.Unmute();
    }
    // The block has closed the volume and restored the environment by now. Dropping the cache
    // again keeps later tests from using the temporary configuration.
    snd_config_update_free_global();
}

}  // namespace
