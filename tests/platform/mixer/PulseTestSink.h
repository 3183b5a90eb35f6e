#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A null sink of its own on the private test sound server (see
// scripts/with-sound-server.sh), so a test changes no volume another test
// listens to; removed again by the destructor. Read and changed with pactl,
// the way another program would.
class PulseTestSink {
public:
    // True when the test command started the private sound server.
    static bool serverRunning();

    explicit PulseTestSink(int channels = 2);
    PulseTestSink(const PulseTestSink&) = delete;
    PulseTestSink& operator=(const PulseTestSink&) = delete;
    ~PulseTestSink();

    bool isLoaded() const { return m_module >= 0; }
    QString name() const { return m_name; }
    // The ALSA control device whose master element is this sink.
    QString alsaDevice() const { return QStringLiteral("pulse:") + m_name; }

    std::vector<long> volumes() const;
    std::optional<bool> muted() const;
    bool setVolumes(const std::vector<long>& perChannel);
    bool setMuted(bool muted);

private:
    QString m_name;
    int m_module = -1;
};

// Runs pactl; its standard output, or nothing when it failed.
std::optional<QString> runPactl(const QStringList& arguments);

// The sink volumes pactl prints ("front-left: 65536 / 100% / 0.00 dB, ...").
std::vector<long> parseSinkVolumes(const QString& pactlOutput);

// Skips a test that needs the private sound server when it is not running.
#define REQUIRE_SOUND_SERVER()                                                               \
    if (!PulseTestSink::serverRunning())                                                    \
    GTEST_SKIP() << "no private sound server: run the tests through scripts/with-sound-server.sh"
