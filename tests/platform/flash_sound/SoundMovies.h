#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Movies and sound tags for the sound tests, and swfrender's --audio output.
namespace SoundMovies {

struct Envelope {
    uint32_t pos44;
    uint16_t left, right;
};
struct Info {
    bool stop = false;
    bool noMultiple = false;
    int inPoint = -1, outPoint = -1;
    int loops = -1;
    std::vector<Envelope> envelope;
};

QByteArray defineSound(uint16_t id, uint8_t format, uint32_t sampleCount, const QByteArray& data);
QByteArray startSound(uint16_t id, const Info& info = {});
QByteArray streamHead(uint8_t format, uint16_t samplesPerBlock);
// A PCM tone: `samples` of a sine of `hz` at `rate`, 16-bit little-endian mono.
QByteArray pcmTone(double hz, int rate, int samples, int amplitude = 12000);

// The movie's sound over `frames` frames, as swfrender --audio writes it:
// interleaved stereo at 44.1 kHz. Empty when swfrender failed. With `trace`,
// also what the movie's scripts traced.
std::vector<int16_t> renderAudio(const QByteArray& swf, int frames, QStringList* trace = nullptr);
std::vector<int16_t> renderAudioOfFile(const QString& path, int frames, QStringList* trace = nullptr);

// What the test sound server's sink plays during `ms`, recorded from its
// monitor: interleaved stereo at 44.1 kHz.
std::vector<int16_t> recordSink(int ms);

// One channel (0 left, 1 right) of interleaved stereo.
std::vector<int16_t> channel(const std::vector<int16_t>& stereo, int which);
double rms(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX);
// The frequency of the strongest tone, from upward zero crossings of the loud part.
double toneFrequency(const std::vector<int16_t>& samples, int rate = 44100);
// The samples from the first to the last louder than `threshold`.
std::pair<size_t, size_t> loudSpan(const std::vector<int16_t>& samples, int threshold = 300);

}  // namespace SoundMovies
