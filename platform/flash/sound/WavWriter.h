#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace flash {

// Collects 16-bit stereo samples and writes them as a WAV file.
class WavWriter {
public:
    explicit WavWriter(int sampleRate) : m_rate(sampleRate) {}

    void append(const std::vector<int16_t>& stereo) { m_samples.insert(m_samples.end(), stereo.begin(), stereo.end()); }
    bool save(const QString& path) const;

private:
    int m_rate;
    std::vector<int16_t> m_samples;
};

}  // namespace flash
