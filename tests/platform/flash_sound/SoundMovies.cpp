/*
 * Builds the bodies of SWF sound tags, gets sound back as 16-bit samples, and measures those
 * samples. The builders return bodies only; the caller wraps them in tags. Sound comes back either
 * from a swfrender run or from a recording of the sound server, interleaved in stereo, and is
 * empty if that fails. A single side is taken out with channel() before its level or pitch is
 * measured.
 */
#include "SoundMovies.h"

#include "tests/support/SwfWriter.h"
#include "tests/support/WaitUntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

namespace SoundMovies {

QByteArray defineSound(uint16_t id, uint8_t format, uint32_t sampleCount, const QByteArray& data)
{
    SwfBitWriter w;
    w.u16(id);
    w.u8(format);
    w.u32(sampleCount);
    w.bytes(data);
    return w.data();
}

QByteArray startSound(uint16_t id, const Info& info)
{
    SwfBitWriter w;
    w.u16(id);
    // A negative number means the field is absent, so a loop count of 0 is still written. The
    // fields must follow in the order below, since only these flags tell a reader which are there:
    // loops = 100 alone gives 0x04, then 100 in 16 bits.
    uint8_t flags = (info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) | (info.envelope.empty() ? 0 : 0x08)
                    | (info.loops >= 0 ? 0x04 : 0) | (info.outPoint >= 0 ? 0x02 : 0) | (info.inPoint >= 0 ? 0x01 : 0);
    w.u8(flags);
    if (info.inPoint >= 0)
        w.u32(uint32_t(info.inPoint));
    if (info.outPoint >= 0)
        w.u32(uint32_t(info.outPoint));
    if (info.loops >= 0)
        w.u16(uint16_t(info.loops));
    if (!info.envelope.empty()) {
        // The count is one byte, so at most 255 points fit.
        w.u8(uint8_t(info.envelope.size()));
        for (const Envelope& e : info.envelope) {
            w.u32(e.pos44);
            w.u16(e.left);
            w.u16(e.right);
        }
    }
    return w.data();
}

QByteArray streamHead(uint8_t format, uint16_t samplesPerBlock)
{
    SwfBitWriter w;
    // The first byte keeps just the low four bits, the playback format; the second adds the codec
    // in its high bits. 0x3E is written as 0x0E, 0x3E.
    w.u8(format & 0x0F);
    w.u8(format);
    w.u16(samplesPerBlock);
    // Codec 2 is MP3, whose stream head ends with an extra latency field.
    if ((format >> 4) == 2)
        w.u16(0);
    return w.data();
}

QByteArray pcmTone(double hz, int rate, int samples, int amplitude)
{
    SwfBitWriter w;
    // The phase comes from the sample index, so every call starts at zero. An amplitude above
    // 32767 would not fit the sample.
    for (int i = 0; i < samples; ++i)
        w.u16(uint16_t(int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)))));
    return w.data();
}

std::vector<int16_t> renderAudioOfFile(const QString& path, int frames, QStringList* trace)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("out.wav"));
    QProcess swfrender;
    QStringList arguments{path, QStringLiteral("--run"), QString::number(frames), QStringLiteral("--audio"), wav};
    if (trace)
        arguments << QStringLiteral("--trace");
    swfrender.start(qEnvironmentVariable("KORVANE_BINARY_DIR") + QStringLiteral("/bin/swfrender"), arguments);
    // On failure the trace is left as the caller passed it.
    if (!swfrender.waitForFinished(60000) || swfrender.exitCode() != 0)
        return {};
    if (trace)
        *trace = QString::fromUtf8(swfrender.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The samples start after a 44-byte WAV header; an odd last byte is dropped.
    const QByteArray bytes = file.readAll().mid(44);
    std::vector<int16_t> samples(size_t(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

std::vector<int16_t> renderAudio(const QByteArray& swf, int frames, QStringList* trace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movie.swf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(swf) != swf.size())
        return {};
    // Closing flushes the movie to disk before another process reads it. The folder lasts until
    // the render has returned.
    file.close();
    return renderAudioOfFile(path, frames, trace);
}

std::vector<int16_t> recordSink(int ms)
{
    QProcess parec;
    parec.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("korvane_null.monitor"),
                                          QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                          QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                                          QStringLiteral("--latency-msec=20")});
    if (!parec.waitForStarted(5000))
        return {};
    QElapsedTimer clock;
    clock.start();
    QByteArray recorded;
    // The condition also drains the recorder at each poll. It turns true by the clock, and the
    // extra second keeps the timeout from ending the recording first.
    WaitUntil([&] {
        recorded += parec.readAllStandardOutput();
        return clock.elapsed() >= ms;
    }, ms + 1000);
    parec.terminate();
    parec.waitForFinished(2000);
    // Picks up what arrived between the last poll and the exit, so the length is not exactly ms.
    recorded += parec.readAllStandardOutput();
    std::vector<int16_t> samples(size_t(recorded.size() / 2));
    std::memcpy(samples.data(), recorded.constData(), samples.size() * 2);
    return samples;
}

std::vector<int16_t> channel(const std::vector<int16_t>& stereo, int which)
{
    std::vector<int16_t> out;
    out.reserve(stereo.size() / 2);
    for (size_t i = size_t(which); i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

double rms(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    to = std::min(to, samples.size());
    // Also covers empty input, which would divide by zero below.
    if (from >= to)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

std::pair<size_t, size_t> loudSpan(const std::vector<int16_t>& samples, int threshold)
{
    // Without a loud sample this stays {size, 0}, so first >= last tells callers there is no span.
    // Otherwise last is inclusive.
    size_t first = samples.size(), last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

double toneFrequency(const std::vector<int16_t>& samples, int rate)
{
    const auto [first, last] = loudSpan(samples);
    if (first >= last)
        return 0;
    int crossings = 0;
    size_t firstCrossing = 0, lastCrossing = 0;
    for (size_t i = first + 1; i <= last; ++i) {
        // Only rising crossings count, one for each period of a plain tone.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                firstCrossing = i;
            lastCrossing = i;
        }
    }
    if (crossings < 2)
        return 0;
    // n crossings enclose n - 1 periods: at 100, 200 and 300 with a rate of 44100 this gives 2 *
    // 44100 / 200 = 441 Hz.
    return (crossings - 1) * double(rate) / double(lastCrossing - firstCrossing);
}

}  // namespace SoundMovies
