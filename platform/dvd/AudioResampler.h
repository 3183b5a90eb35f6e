#pragma once

#include <QtGlobal>

#include <vector>

struct AVFrame;
struct SwrContext;

namespace dvd {

// Turns decoded audio of any layout and rate into interleaved 16-bit stereo
// at the output's rate; rebuilds itself when the input format changes.
class AudioResampler {
public:
    explicit AudioResampler(int outputRate) : m_outputRate(outputRate) {}
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;
    ~AudioResampler();

    // The samples of `frame`, two per output frame; empty when it cannot be converted.
    const std::vector<qint16>& convert(const AVFrame* frame);
    void reset();

private:
    bool configure(const AVFrame* frame);

    int m_outputRate;
    SwrContext* m_swr = nullptr;
    int m_inputRate = 0;
    int m_inputFormat = -1;
    quint64 m_inputLayout = 0;
    int m_inputChannels = 0;
    std::vector<qint16> m_samples;
};

}  // namespace dvd
