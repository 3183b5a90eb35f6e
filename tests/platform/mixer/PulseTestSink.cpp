/*
 * Drives pactl as a child process to create, read, change and remove one sink. The constructor
 * keeps the module number pactl prints, and the destructor hands that number back to unload it.
 * The readers and setters in between address the sink by its generated name. They share runPactl,
 * whose empty result is passed on as no volumes, no mute state or false.
 */
#include "tests/platform/mixer/PulseTestSink.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>

bool PulseTestSink::serverRunning()
{
    return qEnvironmentVariable("KORVANE_SOUND_SERVER") == QLatin1String("1");
}

std::optional<QString> runPactl(const QStringList& arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    // waitForFinished also returns false when pactl could not be started, so a missing program
    // ends here too, as does one still running after ten seconds.
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit
        || pactl.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

std::vector<long> parseSinkVolumes(const QString& pactlOutput)
{
    // The digits must follow a colon and precede a slash, so "front-left: 65536 / 100% / 0.00 dB"
    // yields 65536 alone.
    static const QRegularExpression channelVolume(QStringLiteral(R"([\w-]+:\s*(\d+)\s*/)"));
    const QString firstLine = pactlOutput.section(QLatin1Char('\n'), 0, 0);
    std::vector<long> volumes;
    for (auto match = channelVolume.globalMatch(firstLine); match.hasNext();)
        volumes.push_back(match.next().captured(1).toLong());
    return volumes;
}

PulseTestSink::PulseTestSink(int channels)
{
    // The process id separates test programs running at once; the counter separates sinks within
    // one program.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("korvane_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(serial++);
    QStringList arguments{QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                          QStringLiteral("sink_name=") + m_name,
                          QStringLiteral("channels=%1").arg(channels)};
    if (channels == 1)
        arguments << QStringLiteral("channel_map=mono");
    if (const auto module = runPactl(arguments)) {
        bool ok = false;
        const int index = module->trimmed().toInt(&ok);
        if (ok)
            m_module = index;
    }
}

PulseTestSink::~PulseTestSink()
{
    if (m_module >= 0)
        runPactl({QStringLiteral("unload-module"), QString::number(m_module)});
}

std::vector<long> PulseTestSink::volumes() const
{
    const auto output = runPactl({QStringLiteral("get-sink-volume"), m_name});
    return output ? parseSinkVolumes(*output) : std::vector<long>{};
}

std::optional<bool> PulseTestSink::muted() const
{
    const auto output = runPactl({QStringLiteral("get-sink-mute"), m_name});
    if (!output)
        return std::nullopt;
    // Takes what follows the first colon: "Mute: yes" becomes "yes".
    const QString state = output->section(QLatin1Char(':'), 1).trimmed();
    if (state == QLatin1String("yes"))
        return true;
    if (state == QLatin1String("no"))
        return false;
    return std::nullopt;
}

bool PulseTestSink::setVolumes(const std::vector<long>& perChannel)
{
    QStringList arguments{QStringLiteral("set-sink-volume"), m_name};
    for (long volume : perChannel)
        arguments << QString::number(volume);
    return runPactl(arguments).has_value();
}

bool PulseTestSink::setMuted(bool muted)
{
    return runPactl({QStringLiteral("set-sink-mute"), m_name,
                     muted ? QStringLiteral("1") : QStringLiteral("0")})
        .has_value();
}
